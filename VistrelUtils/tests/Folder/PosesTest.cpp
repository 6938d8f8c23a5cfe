/*
 * Compares the pose arithmetic with the same calculation done by Eigen, then pins down inputs that
 * are not unit rotations and the tolerances of IsIdentityPose.
 */
#include "OpxVistrelAdaptor/Folder/Poses.h"

#include <Eigen/Geometry>
#include <gmock/gmock.h>

namespace {

using namespace Tav::OpxVistrel;
using Tav::ProjHier::Pose;
using testing::DoubleNear;
using testing::Pointwise;

// The rotation acts first, then the translation. Eigen reads the four numbers in the order x, y,
// z, w and does not normalise them.
Eigen::Isometry3d ToEigen(const Pose& pose)
{
    return Eigen::Translation3d(Eigen::Vector3d(pose.Position.data())) * Eigen::Quaterniond(pose.Rotation.data());
}

TEST(Poses, AgreeWithEigen)
{
    // Both rotations have unit length, as 1 + 16 + 64 = 81 and 4 + 16 + 25 + 36 = 81.
    const Pose outer{{10, -4, 2.5}, {1 / 9.0, 4 / 9.0, -8 / 9.0, 0}};
    const Pose inner{{-1, 7, 0.25}, {2 / 9.0, -4 / 9.0, 5 / 9.0, 6 / 9.0}};
    for (const auto& [a, b] : {std::pair{outer, inner}, std::pair{inner, outer}})
    {
        const Eigen::Isometry3d expected = ToEigen(a).inverse() * ToEigen(b);
        const Matrix4 matrix = PoseToMatrix(ComposePoses(InvertPose(a), b));
        // Eigen reads the array column by column, so this also fixes the layout of PoseToMatrix.
        EXPECT_TRUE(Eigen::Matrix4d(matrix.data()).isApprox(expected.matrix(), 1e-12));

        const Eigen::Vector3d moved = expected * Eigen::Vector3d(3, 2, 1);
        EXPECT_THAT(TransformPoint(matrix, {3, 2, 1}),
                    Pointwise(DoubleNear(1e-12), Vector3{moved.x(), moved.y(), moved.z()}));
    }
}

TEST(Poses, InvertWithoutNormalising)
{
    EXPECT_EQ(InvertPose({{1, 2, 3}, {0, 0, 0, 0}}), (Pose{{-1, -2, -3}, {0, 0, 0, 0}}));
    // The conjugate is divided by the squared length 8, so 2 becomes 0.25.
    EXPECT_EQ(InvertPose({{}, {0, 0, 2, 2}}).Rotation, (Quaternion{0, 0, -0.25, 0.25}));
}

TEST(Poses, AreTheIdentityUpToRoundingOnly)
{
    EXPECT_TRUE(IsIdentityPose({{0, 1e-13, 0}, {1e-11, 0, 0, 1}}));
    EXPECT_FALSE(IsIdentityPose({{0, -1e-11, 0}}));
    EXPECT_FALSE(IsIdentityPose({{}, {1e-9, 0, 0, 1}}));
}

} // namespace
