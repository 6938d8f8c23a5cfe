#pragma once

#include <CoreUtils/Pnt3Dbl.h>

/// The room in which the samples are scanned: a box, in metres, with z up. Its wall at the highest y has a window,
/// through which a scanner sees nothing.
namespace Testing::Room {

constexpr Pnt3Dbl Min = {-4, -3, 0};
constexpr Pnt3Dbl Max = {4, 3, 3};
constexpr Pnt3Dbl WindowMin = {-1, Max.y, 1};
constexpr Pnt3Dbl WindowMax = {1, Max.y, 2};

struct Hit
{
    Pnt3Dbl point;
    double distance = 0;
    /// Numbered like the cube faces that look at them: -x, +y, +x, -y, ceiling, floor.
    int wall = 0;
    bool isWindow = false;
};

bool Contains(const Pnt3Dbl& point);

/// Where a ray from inside meets the box. The direction may have any length.
Hit Trace(const Pnt3Dbl& origin, const Pnt3Dbl& direction);

/// The direction through a cube face at the tangents `right` and `down`, each from -1 to 1.
Pnt3Dbl FaceDirection(int face, double right, double down);

} // namespace Testing::Room
