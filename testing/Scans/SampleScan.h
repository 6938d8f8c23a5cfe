#pragma once

#include "Scans/PointFile.h"
#include "Scans/Room.h"

#include <filesystem>

namespace Testing {

/// A scan of the sample room. Its points are relative to the scanner; when `upDirection` is not 0, what is
/// (x, y, z) in the room reads as (x, z, -y). The same values always give the same files.
struct SampleScan
{
    Pnt3Dbl scanner = {0, 0, 1.5};
    int faceSize = 64;
    int fileNumber = 1024;
    /// 1.0 and 1.1 give header layout A, 1.2 gives B.
    float version = 1.2f;
    int upDirection = 0;
};

/// No stored range is further than this from the true one. Anything nearer than 0.1 is not recorded.
constexpr double SampleRangeTolerance = 1e-4;

/// What the scanner saw in a pixel. As in a real scan, the beam lies anywhere within the pixel, not at its centre.
Room::Hit TraceSamplePixel(const SampleScan& scan, int face, int column, int row);

/// Throws when the scanner is not in the room, and for a face size that the reader would refuse.
PointFile MakeSampleFace(const SampleScan& scan, int face);

/// Writes the six point files, and creates the folder if need be.
void WriteSampleScan(const std::filesystem::path& folder, const SampleScan& scan = {});

} // namespace Testing
