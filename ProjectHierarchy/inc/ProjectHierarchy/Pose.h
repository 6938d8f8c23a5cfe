#pragma once

#include <array>

namespace Tav::ProjHier {

using Vector3 = std::array<double, 3>;

/// In the order x, y, z, w.
using Quaternion = std::array<double, 4>;

inline constexpr Quaternion NoRotation = {0, 0, 0, 1};

/// Where something stands, and how it is turned.
struct Pose
{
    Vector3 Position{};
    Quaternion Rotation = NoRotation;

    bool operator==(const Pose&) const = default;
};

} // namespace Tav::ProjHier
