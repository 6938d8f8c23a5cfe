/*
 * Reads whole scans of six faces and compares them with the room they were made from.
 * WriteSampleScan writes the files, ImpCubeMapReader loads them, and CheckFace traces each pixel
 * again to learn where its point must lie. A second test removes one file to see what a partial
 * load leaves behind.
 */
#include "PointChecks.h"

#include <Scans/SampleScan.h>
#include <Support/CapturedOutput.h>
#include <cubeprobe/ImpCubeMapReader.h>

namespace {

namespace Room = Testing::Room;

/// Zero on a wall, the floor or the ceiling.
double DistanceToBox(const Pnt3Dbl& p)
{
    // Inside the room, the smallest of the six differences is the distance to the nearest side.
    // Beyond a side it turns negative, so a point 0.01 outside a wall gives 0.01.
    return std::abs(std::min({p.x - Room::Min.x, Room::Max.x - p.x, p.y - Room::Min.y, Room::Max.y - p.y,
                              p.z - Room::Min.z, Room::Max.z - p.z}));
}

/// Gives the number of pixels without a point.
int CheckFace(const ImpCubeMapReader& reader, const Testing::SampleScan& scan, int face)
{
    int gaps = 0;
    // The loop ends at the first failure, so that one fault does not report every pixel. The
    // number of gaps is then incomplete.
    for (int p = 0; p < scan.faceSize * scan.faceSize && !testing::Test::HasFailure(); ++p)
    {
        const int column = p % scan.faceSize, row = p / scan.faceSize;
        const Room::Hit hit = Testing::TraceSamplePixel(scan, face, column, row);
        Pnt3Dbl point;
        EXPECT_EQ(reader.HasPoint(face, column, row), !hit.isWindow);
        if (!reader.GetPoint(face, column, row, point.x, point.y, point.z))
        {
            ++gaps;
            continue;
        }
        // With another up direction the points have y and z exchanged. They are turned into the
        // axes of the room first, since the scanner's position, added next, is given in those.
        if (scan.upDirection != 0)
            point = {point.x, -point.z, point.y};
        point = {point.x + scan.scanner.x, point.y + scan.scanner.y, point.z + scan.scanner.z};
        // This alone would accept a point at the wrong place on a wall, so the next check compares
        // it with the traced hit.
        EXPECT_LE(DistanceToBox(point), Testing::SampleRangeTolerance);
        EXPECT_THAT(point, IsNear(hit.point, Testing::SampleRangeTolerance));
    }
    return gaps;
}

TEST(CubeMapReader, PutsThePointsOfTheSampleRoomOnItsWalls)
{
    const Testing::TempFolder folder;
    ImpCubeMapReader reader;
    for (const float version : {1.1f, 1.2f})
    {
        for (const int up : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << ", up " << up);
            // The sizes 32 and 31 cover faces with an even and an odd number of pixels per side.
            const Testing::SampleScan scan = {{0.5, -1, 1.2}, 32 - up, 7, version, up};
            Testing::WriteSampleScan(folder.Path(), scan);
            ASSERT_TRUE(reader.Read(folder / "", 7));
            for (int face = 0; face < 6; ++face)
            {
                EXPECT_EQ(reader.GetVersion(face), version);
                EXPECT_EQ(reader.GetUpDirection(face), up);
                // Both sides are truth values: face 1 must have gaps, and the other five must have
                // none.
                EXPECT_EQ(CheckFace(reader, scan, face) > 0, face == 1) << "Only one face looks at the window.";
            }
        }
    }
}

TEST(CubeMapReader, StopsAtTheFirstFaceThatFails)
{
    const Testing::TempFolder folder;
    Testing::WriteSampleScan(folder.Path(), {.faceSize = 2});
    std::filesystem::remove(folder / "Pnt_3_1024.DAT");

    ImpCubeMapReader reader;
    Testing::CapturedOutput output;
    const bool succeeded = reader.Read(folder / "", 1024);
    // The missing file's face is announced, but no header line follows it.
    EXPECT_THAT(output.Take(), testing::EndsWith("Pnt_2_1024.DAT\nReading Cube face 3\n"));
    EXPECT_FALSE(succeeded);
    // Faces loaded before the failure stay readable, while face 4 was not reached, although its
    // file exists.
    EXPECT_TRUE(reader.HasPoint(2, 0.5, 0.5));
    EXPECT_FALSE(reader.HasPoint(4, 0.5, 0.5));
}

} // namespace
