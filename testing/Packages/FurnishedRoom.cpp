/*
 * Traces rays through a fixed room of boxes and turns what they meet into range, radiance, echo
 * and temperature. The public functions reduce a pixel, a direction or a spot on the plan to a
 * position and a unit direction for the inner Look. That asks Room::Trace for the wall, lets Trace
 * search for furniture in front of it, and shades the surface found. CameraColor and ThermalColor
 * then make bytes of a Sight.
 */
#include "Packages/FurnishedRoom.h"

#include <algorithm>
#include <cmath>

namespace Testing::FurnishedRoom {

namespace {

enum class Finish
{
    Matt,
    Glowing,
    Open
};

struct Box
{
    Vector low;
    Vector high;
    Vector color;
    double celsius = 21;
    Finish finish = Finish::Matt;
};

constexpr Vector Wood{0.45, 0.24, 0.08};
constexpr Vector White{0.8, 0.8, 0.8};
constexpr Vector LampPosition{0, 0, 2.7};

constexpr Box Furniture[] = {
    {{-4, -0.5, 0}, {-3.95, 0.5, 2.1}, Wood},                          // door
    {{-3.95, 0.3, 1}, {-3.9, 0.42, 1.05}, White},                      // its handle
    {{-0.03, 2.95, 1}, {0.03, 3, 2}, White, 14},                       // window bars
    {{-1, 2.95, 1.65}, {1, 3, 1.7}, White, 14},                        //
    {{-0.8, 2.85, 0.2}, {0.8, 3, 0.8}, {0.6, 0.6, 0.55}, 55},          // radiator
    {{3.97, 0.8, 1.6}, {4, 1.2, 2}, {0.85, 0.7, 0.05}},                // pictures, growing to the right
    {{3.97, -0.3, 1.4}, {4, 0.3, 2}, {0.8, 0.25, 0.02}},               //
    {{3.97, -1.6, 1.2}, {4, -0.8, 2}, {0.35, 0.05, 0.5}},              //
    {{1, -3, 0}, {2.5, -2.5, 1.9}, Wood},                              // cupboard
    {{-0.8, -1.6, 0.7}, {0.8, -0.8, 0.76}, Wood},                      // table
    {{-0.08, -1.28, 0}, {0.08, -1.12, 0.7}, {0.05, 0.05, 0.05}},       // its leg
    {{-0.3, -0.3, 2.9}, {0.3, 0.3, 3}, {9, 8, 6}, 45, Finish::Glowing} // lamp
};

/// By wall number.
constexpr Vector WallColors[] = {{0.7, 0.12, 0.1}, White, {0.12, 0.55, 0.15}, {0.1, 0.2, 0.7}, {0.85, 0.85, 0.85},
                                 {0.55, 0.5, 0.42}};
constexpr int Floor = 5;

struct Hit
{
    double distance = 0;
    /// The axis that stands square on the surface.
    int axis = 0;
    const Box* box = nullptr;
};

/// The nearest piece of furniture in front of a wall, or else that wall.
Hit Trace(const Vector& from, const Vector& direction, const Room::Hit& wall)
{
    // Walls 0 and 2 stand across the X axis, 1 and 3 across Y, and the ceiling and floor, 4 and 5,
    // across Z.
    Hit hit{wall.distance, wall.wall < 4 ? wall.wall % 2 : 2};
    Vector inverse;
    // For a ray parallel to a slab this is a huge finite number, because 0 times infinity would be
    // NaN when the ray starts exactly in the slab's plane.
    for (int axis = 0; axis < 3; ++axis)
        inverse[axis] = direction[axis] != 0 ? 1 / direction[axis] : 1e300;
    for (const Box& box : Furniture)
    {
        // A box is the overlap of three slabs: `entry` is the latest way in, `exit` the earliest
        // way out. From (0, -1.2, 1.5) straight down, the table top gives 0.74 and 0.8 on Z, so it
        // is hit at 0.74 on axis 2.
        Hit entry{0, 0, &box};
        double exit = hit.distance;
        for (int axis = 0; axis < 3 && entry.distance < exit; ++axis)
        {
            const double toLow = (box.low[axis] - from[axis]) * inverse[axis];
            const double toHigh = (box.high[axis] - from[axis]) * inverse[axis];
            if (std::min(toLow, toHigh) > entry.distance)
                entry = {std::min(toLow, toHigh), axis, &box};
            exit = std::min(exit, std::max(toLow, toHigh));
        }
        // The entry distance stays 0 when the ray starts inside the box or the box lies behind it,
        // and such a box is passed over.
        if (entry.distance > 0 && entry.distance < exit)
            hit = entry;
    }
    return hit;
}

double Length(const Vector& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

Box SurfaceOf(const Room::Hit& wall)
{
    if (wall.isWindow)
        return {.color = {2.2, 3.4, 6}, .celsius = 8, .finish = Finish::Open};
    const auto [x, y, z] = wall.point;
    // Tiles are half a unit wide. Comparing with 0 also works for negative sums: at x = -0.3, y =
    // 0.2 the sum is -1 + 0 and the remainder -1, so the tile is dark.
    const bool isDarkTile = wall.wall == Floor && static_cast<int>(std::floor(2 * x) + std::floor(2 * y)) % 2 != 0;
    return {.color = isDarkTile ? Vector{0.08, 0.08, 0.09} : WallColors[wall.wall], .celsius = 17 + 2 * z};
}

/// `direction` has length 1.
Sight Look(const Vector& from, const Vector& direction)
{
    const Room::Hit wall = Room::Trace({from[0], from[1], from[2]}, {direction[0], direction[1], direction[2]});
    const Hit hit = Trace(from, direction, wall);
    Vector toLamp;
    for (int axis = 0; axis < 3; ++axis)
        toLamp[axis] = LampPosition[axis] - (from[axis] + hit.distance * direction[axis]);
    const Box surface = hit.box ? *hit.box : SurfaceOf(wall);
    if (surface.finish == Finish::Open)
        return {0, surface.color, 0, surface.celsius};
    if (surface.finish == Finish::Glowing)
        return {hit.distance, surface.color, 1, surface.celsius};

    const double lampDistance = Length(toLamp);
    // A share of 0.35 reaches every surface; the rest falls with the slant towards the lamp and
    // with distance. Furniture casts no shadow. A level surface 2.7 straight below the lamp gets
    // 0.35 + 0.65 / 1.081 = 0.951.
    const double light = 0.35 + 0.65 * std::abs(toLamp[hit.axis]) / lampDistance / (1 + 0.03 * lampDistance);
    const Vector& color = surface.color;
    const double echo = (color[0] + color[1] + color[2]) / 3 * (0.5 + 0.5 * std::abs(direction[hit.axis]));
    return {hit.distance, {color[0] * light, color[1] * light, color[2] * light}, echo, surface.celsius};
}

uint8_t ToByte(double fraction)
{
    return static_cast<uint8_t>(255 * std::clamp(fraction, 0.0, 1.0) + 0.5);
}

} // namespace

Sight LookAlong(const Viewpoint& viewpoint, const Vector& direction)
{
    const auto [x, y, z] = direction;
    const double length = Length(direction);
    // Dividing by the length here gives the inner Look the unit vector it needs. A zero vector has
    // no direction and would end in NaN.
    const double cos = std::cos(viewpoint.heading) / length, sin = std::sin(viewpoint.heading) / length;
    return Look(viewpoint.position, {cos * x - sin * y, sin * x + cos * y, z / length});
}

Sight Look(const Viewpoint& viewpoint, int face, int faceSize, int row, int column)
{
    const auto [x, y, z] = Room::FaceDirection(face, (2.0 * column + 1) / faceSize - 1, (2.0 * row + 1) / faceSize - 1);
    return LookAlong(viewpoint, {x, y, z});
}

std::array<uint8_t, 3> CameraColor(const Sight& sight)
{
    const Vector& linear = sight.radiance;
    return {ToByte(std::sqrt(linear[0])), ToByte(std::sqrt(linear[1])), ToByte(std::sqrt(linear[2]))};
}

std::array<uint8_t, 3> ThermalColor(const Sight& sight)
{
    // 8 degrees gives pure blue, 24 the strongest green, and 40 or more pure red.
    const double warmth = (sight.celsius - 8) / 32;
    return {ToByte(warmth), ToByte(1 - std::abs(2 * warmth - 1)), ToByte(1 - warmth)};
}

std::vector<std::array<uint8_t, 3>> RenderPlan(int width, int height)
{
    std::vector<std::array<uint8_t, 3>> pixels;
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            const double x = std::lerp(Room::Min.x, Room::Max.x, (column + 0.5) / width);
            const double y = std::lerp(Room::Max.y, Room::Min.y, (row + 0.5) / height);
            // A height of 2.5 starts the view under the lamp, which would otherwise cover the
            // floor below it.
            pixels.push_back(CameraColor(Look({x, y, 2.5}, {0, 0, -1})));
        }
    }
    return pixels;
}

} // namespace Testing::FurnishedRoom
