#pragma once

#include "Scans/Room.h"

#include <CoreUtils/Parallel.h>

#include <array>
#include <cstdint>
#include <vector>

/// The sample room as cameras see it: painted, furnished and lit.
///
/// Each wall tells itself apart: red with a door at -X, white with a window and a radiator at +Y, green with three
/// pictures at +X, blue at -Y. The floor is chequered, and a lamp hangs from the ceiling.
namespace Testing::FurnishedRoom {

using Vector = std::array<double, 3>;

/// Where a scanner stands, and by how many radians it is turned anticlockwise about Z.
struct Viewpoint
{
    Vector position{0, 0, 1.5};
    double heading = 0;
};

/// What a scanner measures in one direction.
struct Sight
{
    /// 0 through the window, where the beam does not come back.
    double range = 0;
    /// Linear red, green and blue. Only the window and the lamp are brighter than 1.
    Vector radiance{};
    /// The strength of the echo, from 0 to 1.
    double intensity = 0;
    double celsius = 0;
};

/// The sight in a direction of the scanner's own frame, which may have any length.
Sight LookAlong(const Viewpoint& viewpoint, const Vector& direction);

/// The sight through the centre of a pixel. Faces are numbered as in a viewer folder: -X, +Y, +X, -Y, +Z, -Z.
Sight Look(const Viewpoint& viewpoint, int face, int faceSize, int row, int column);

/// What a plain camera makes of a sight: red, green and blue.
std::array<uint8_t, 3> CameraColor(const Sight& sight);

/// What a thermal camera shows of it: blue for cold, red for warm.
std::array<uint8_t, 3> ThermalColor(const Sight& sight);

/// The pixels of a face, row after row, each being what `shade` makes of its sight.
template <class Shade>
auto RenderFace(const Viewpoint& viewpoint, int face, int faceSize, Shade shade)
{
    const auto size = static_cast<size_t>(faceSize);
    std::vector<decltype(shade(Sight{}))> pixels(size * size);
    Tav::ParallelFor(size, [&](size_t row) {
        for (int column = 0; column < faceSize; ++column)
            pixels[row * size + column] = shade(Look(viewpoint, face, faceSize, static_cast<int>(row), column));
    });
    return pixels;
}

/// The room from above, +Y at the top, as red, green and blue pixels that reach from wall to wall.
std::vector<std::array<uint8_t, 3>> RenderPlan(int width, int height);

} // namespace Testing::FurnishedRoom
