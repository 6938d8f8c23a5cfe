/*
 * Checks the conversions between the camera axes of a cube face and the world axes, and the choice
 * of the face that a direction falls on. The expected values are written out by hand for both up
 * directions. A preset point shows whether a refused call has written to its output.
 */
#include "PointChecks.h"

#include <cubeprobe/CubeMapGeometry.h>

namespace {

// Converting (1, 2, 3) only swaps coordinates and changes signs, so it cannot give this value by
// chance.
constexpr Pnt3Dbl Untouched = {7, 8, 9};

TEST(CubeMapGeometry, MapsEveryFaceToTheWorldAndBack)
{
    // The three sizes differ, so a swapped axis shows, and c, the depth, is the largest, so the
    // world point belongs to one face only.
    constexpr double a = 1, b = 2, c = 3;
    constexpr Pnt3Dbl Camera = {a, b, c};
    constexpr Pnt3Dbl World[2][6] = {{{-c, a, -b}, {a, c, -b}, {c, -a, -b}, {-a, -c, -b}, {a, b, c}, {a, -b, -c}},
                                     {{-c, -b, -a}, {a, -b, -c}, {c, -b, a}, {-a, -b, c}, {a, c, -b}, {a, -c, b}}};
    // Any value but zero selects the second table, which -7 stands for.
    for (const int up : {0, 1, -7})
    {
        for (int face = 0; face < 6; ++face)
        {
            SCOPED_TRACE(testing::Message() << "up " << up << ", face " << face);
            const Pnt3Dbl expected = World[up != 0][face];
            Pnt3Dbl point = Camera;
            // Input and output are the same object, so the conversion must read all three
            // coordinates before it writes one.
            CubeMapCameraToWorld(face, point, point, up);
            EXPECT_EQ(point, expected);
            CubeMapWorldToCamera(face, point, point, up);
            EXPECT_EQ(point, Camera);
            CubeMapCameraToWorld(face, a, b, c, point.x, point.y, point.z, up);
            EXPECT_EQ(point, expected);

            EXPECT_EQ(IdentifyFaceId(expected, point, up), face);
            EXPECT_EQ(point, Camera);
            EXPECT_EQ(IdentifyFaceIds(expected, up), 1 << face);
        }
    }
}

TEST(CubeMapGeometry, WritesNothingForAnUnknownFace)
{
    for (const int face : {-1, 6})
    {
        std::vector<Pnt3Dbl> points = {Untouched};
        // The reference stays valid because the list does not grow, so one point serves the single
        // and the list overloads.
        Pnt3Dbl& point = points[0];
        CubeMapCameraToWorld(face, {1, 2, 3}, point, 0);
        CubeMapCameraToWorld(face, 1, 2, 3, point.x, point.y, point.z, 0);
        CubeMapCameraToWorld(face, points, 0);
        CubeMapWorldToCamera(face, {1, 2, 3}, point, 0);
        EXPECT_EQ(point, Untouched);
    }
}

TEST(CubeMapGeometry, DecidesEdgesAndRefusesNonDirections)
{
    // The bits of faces count from the right: 0b010110 means faces 1, 2 and 4, which (1, 1, 1)
    // touches equally. Of equals, faces 0 and 2 win over the others, and 1 and 3 over 4 and 5. A
    // NaN refuses the direction even beside a usable 5.
    const struct
    {
        Pnt3Dbl direction;
        int up, face, faces;
    } cases[] = {
        {{1, 1, 1}, 0, 2, 0b010110},  {{1, 1, 1}, 1, 2, 0b011100},   {{-1, -1, 0}, 0, 0, 0b001001},
        {{0, -1, 1}, 0, 3, 0b011000}, {{0, -1, -1}, 1, 1, 0b100010}, {{0, 0, 0}, 0, -1, 0},
        {{5, NAN, 0}, 0, -1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.direction));
        Pnt3Dbl camera = Untouched;
        EXPECT_EQ(IdentifyFaceId(c.direction, camera, c.up), c.face);
        EXPECT_EQ(camera == Untouched, c.face == -1);
        EXPECT_EQ(IdentifyFaceIds(c.direction, c.up), c.faces);
    }
}

TEST(CubeMapGeometry, TransformsListsOnOneThreadAndOnSeveral)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "ThreadSanitizer does not see the barriers of GCC's OpenMP runtime.";
#endif
    // An odd count such as 403 cannot be split evenly between two or four threads.
    for (const int count : {0, 399, 400, 403})
    {
        std::vector<Pnt3Dbl> points, expected;
        for (double i = 0; i < count; ++i)
        {
            // Each point depends on i, so one that is skipped, converted twice or misplaced shows.
            // Face 0 maps (a, b, c) to (-c, a, -b).
            points.push_back({i, 0.5, 1000 + i});
            expected.push_back({-1000 - i, i, -0.5});
        }
        CubeMapCameraToWorld(0, points, 0);
        EXPECT_EQ(points, expected);
    }
}

} // namespace
