#pragma once

#include <ProjectHierarchy/Pose.h>

#include <array>

// Quaternions are (x, y, z, w) and are used as they are, without normalising. Matrices are stored column by column.

namespace Tav {

std::array<double, 9> QuaternionToRotationMatrix(const ProjHier::Quaternion& rotation);

} // namespace Tav

namespace Tav::OpxVistrel {

using ProjHier::Quaternion;
using ProjHier::Vector3;
using Matrix4 = std::array<double, 16>;

Vector3 Rotate(const Quaternion& rotation, const Vector3& vector);

/// The pose that applies `inner` first and `outer` after it.
ProjHier::Pose ComposePoses(const ProjHier::Pose& outer, const ProjHier::Pose& inner);

/// A zero quaternion stays zero.
ProjHier::Pose InvertPose(const ProjHier::Pose& pose);

/// Allows for rounding errors only.
bool IsIdentityPose(const ProjHier::Pose& pose);

Matrix4& Identity4x4(Matrix4& matrix);

/// The pose's rotation matrix with its position as the last column.
Matrix4 PoseToMatrix(const ProjHier::Pose& pose);

Vector3 TransformPoint(const Matrix4& matrix, const Vector3& point);
double Distance(const Vector3& a, const Vector3& b);

} // namespace Tav::OpxVistrel
