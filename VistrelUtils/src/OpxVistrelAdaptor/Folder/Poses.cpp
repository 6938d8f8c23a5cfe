#include "OpxVistrelAdaptor/Folder/Poses.h"

#include <algorithm>
#include <cmath>

namespace Tav {

std::array<double, 9> QuaternionToRotationMatrix(const ProjHier::Quaternion& rotation)
{
    const auto [x, y, z, w] = rotation;
    const double tx = 2 * x, ty = 2 * y, tz = 2 * z;
    return {
        1 - (ty * y + tz * z), tx * y + tz * w,       tx * z - ty * w, // The first column.
        tx * y - tz * w,       1 - (tx * x + tz * z), ty * z + tx * w, // The second.
        tx * z + ty * w,       ty * z - tx * w,       1 - (tx * x + ty * y),
    };
}

} // namespace Tav

namespace Tav::OpxVistrel {
namespace {

using ProjHier::Pose;

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Quaternion Multiply(const Quaternion& a, const Quaternion& b)
{
    const auto [ax, ay, az, aw] = a;
    const auto [bx, by, bz, bw] = b;
    return {aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz};
}

double SquaredNorm(const Quaternion& q)
{
    return q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
}

} // namespace

Vector3 Rotate(const Quaternion& rotation, const Vector3& vector)
{
    const Vector3 axis{rotation[0], rotation[1], rotation[2]};
    Vector3 t = Cross(axis, vector);
    for (double& component : t)
        component *= 2;

    Vector3 rotated = Cross(axis, t);
    for (size_t i = 0; i < 3; ++i)
        rotated[i] += vector[i] + rotation[3] * t[i];
    return rotated;
}

Pose ComposePoses(const Pose& outer, const Pose& inner)
{
    Pose composed{Rotate(outer.Rotation, inner.Position), Multiply(outer.Rotation, inner.Rotation)};
    for (size_t i = 0; i < 3; ++i)
        composed.Position[i] += outer.Position[i];
    return composed;
}

Pose InvertPose(const Pose& pose)
{
    const auto [x, y, z, w] = pose.Rotation;
    const double norm = SquaredNorm(pose.Rotation);
    const Quaternion inverse = norm > 0 ? Quaternion{-x / norm, -y / norm, -z / norm, w / norm} : Quaternion{};
    return {Rotate(inverse, {-pose.Position[0], -pose.Position[1], -pose.Position[2]}), inverse};
}

bool IsIdentityPose(const Pose& pose)
{
    const auto [x, y, z, w] = pose.Rotation;
    return std::all_of(pose.Position.begin(), pose.Position.end(), [](double v) { return std::abs(v) <= 1e-12; }) &&
           SquaredNorm({x, y, z, w - 1}) <= 1e-20 * std::min(1.0, SquaredNorm(pose.Rotation));
}

Matrix4& Identity4x4(Matrix4& matrix)
{
    return matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 PoseToMatrix(const Pose& pose)
{
    const std::array<double, 9> rotation = QuaternionToRotationMatrix(pose.Rotation);
    Matrix4 matrix;
    Identity4x4(matrix);
    for (size_t column = 0; column < 3; ++column)
        std::copy_n(&rotation[3 * column], 3, &matrix[4 * column]);
    std::copy_n(pose.Position.begin(), 3, &matrix[12]);
    return matrix;
}

Vector3 TransformPoint(const Matrix4& matrix, const Vector3& point)
{
    Vector3 result;
    for (size_t row = 0; row < 3; ++row)
        result[row] =
            matrix[row] * point[0] + matrix[4 + row] * point[1] + matrix[8 + row] * point[2] + matrix[12 + row];
    return result;
}

double Distance(const Vector3& a, const Vector3& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

} // namespace Tav::OpxVistrel
