/*
 * Finds where a beam meets the walls of the room, and gives a beam's direction from a cube face
 * and two tangents. Trace relies on an origin for which Contains holds.
 */
#include "Scans/Room.h"

#include <cmath>
#include <limits>

namespace Testing::Room {

bool Contains(const Pnt3Dbl& point)
{
    return point.x > Min.x && point.x < Max.x && point.y > Min.y && point.y < Max.y && point.z > Min.z &&
           point.z < Max.z;
}

Hit Trace(const Pnt3Dbl& origin, const Pnt3Dbl& direction)
{
    struct Axis
    {
        double Pnt3Dbl::*component;
        int lowWall, highWall;
    };
    constexpr Axis Axes[] = {{&Pnt3Dbl::x, 0, 2}, {&Pnt3Dbl::y, 3, 1}, {&Pnt3Dbl::z, 5, 4}};

    Hit hit;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Axis& axis : Axes)
    {
        const double step = direction.*axis.component;
        // For a step of 0 the division below would use `Min` and could give minus infinity, which
        // would win as the nearest.
        if (step == 0)
            continue;
        // From inside, only the wall ahead on each axis can be met. From (0, 0, 1.5) along (1,
        // 0.5, 0), x takes 4 steps and y takes 6, so the hit is (4, 2, 1.5) on wall 2.
        const double steps = ((step > 0 ? Max : Min).*axis.component - origin.*axis.component) / step;
        if (steps < nearest)
        {
            nearest = steps;
            hit.wall = step > 0 ? axis.highWall : axis.lowWall;
        }
    }

    const auto [x, y, z] = direction;
    hit.point = {origin.x + nearest * x, origin.y + nearest * y, origin.z + nearest * z};
    hit.distance = nearest * std::sqrt(x * x + y * y + z * z);
    hit.isWindow = hit.wall == 1 && hit.point.x > WindowMin.x && hit.point.x < WindowMax.x &&
                   hit.point.z > WindowMin.z && hit.point.z < WindowMax.z;
    return hit;
}

Pnt3Dbl FaceDirection(int face, double right, double down)
{
    const Pnt3Dbl directions[] = {{-1, right, -down},  {right, 1, -down}, {1, -right, -down},
                                  {-right, -1, -down}, {right, down, 1},  {right, -down, -1}};
    return directions[face];
}

} // namespace Testing::Room
