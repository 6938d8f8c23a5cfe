/*
 * Tests the matrix type and the cube map built from six such matrices. The matrix tests cover
 * refused shapes, byte counts that wrap, and how a matrix over a caller's array parts from it. The
 * cube tests feed faces singly or as a set, then compare stored face order and projected pixel
 * positions with hand-worked values. Most pictures come from one helper that marks a face by its
 * first byte.
 */
#include <CoreUtils/Cubemap.h>
#include <Support/StatusChecks.h>

#include <vector>

namespace Tav {

namespace {

// Three bytes a pixel; the row sizes and wrapping counts below rest on this.
const TypeInfo Rgb = TypeInfo::Create<uint8_t>(3);

// Sets only the first byte, so tests must not rely on the others. It uses EXPECT because ASSERT
// cannot be used in a function that returns a value.
Matrix Image(uint64_t rows, uint64_t columns, uint8_t firstByte = 0)
{
    Matrix image;
    EXPECT_OK(image.SetCapacity(Rgb, rows, columns));
    *image.GetRow(0) = firstByte;
    return image;
}

} // namespace

TEST(Matrix, RefusesShapesThatCannotBe)
{
    uint8_t pixels[16];
    Matrix matrix;
    EXPECT_FAILS_WITH(matrix.SetCapacity(Rgb, 1, 0), "Invalid 'numRows' and/or 'numCols' (zero).");
    EXPECT_FAILS_WITH(matrix.SetCapacity(TypeInfo::Of<float>(3, 2), 1, 1), "Invalid numeric type-spec.");
    EXPECT_FAILS_WITH(matrix.SetCapacity(TypeInfo::Of<String>(), 1, 1), "Invalid type-spec.");
    // Two pixels need 6 bytes, so a row step of 5 would make rows overlap.
    EXPECT_FAILS_WITH(matrix.SetCapacityExternal(Rgb, 2, 2, 5, pixels),
                      "Invalid/Inconsistent parameter 'numRowBytes'.");
    EXPECT_FAILS_WITH(matrix.SetCapacityExternal(Rgb, 2, 2, 0, nullptr), "");

    // Each of these byte counts wraps round to a small one.
    const uint64_t third = UINT64_MAX / 3;
    // (third + 1) * 3 is 2^64 + 2, which wraps to 2.
    EXPECT_FAILS_WITH(matrix.SetCapacity(Rgb, 1, third + 1), "");
    EXPECT_FAILS_WITH(matrix.SetCapacity(Rgb, third + 1, 1), "");
    // third * 3 is exactly UINT64_MAX, so only rounding the row up to a multiple of 16 wraps.
    EXPECT_FAILS_WITH(matrix.SetCapacity(Rgb, 1, third, 16, true), "");
    EXPECT_FALSE(matrix.SetCapacityExternal(Rgb, third + 1, 1, 0, pixels).IsOk());
    EXPECT_TRUE(matrix.IsEmpty());
    EXPECT_EQ(matrix.GetRow(3), nullptr);
}

TEST(Matrix, RealignDetachesAndKeepsPixelsAndMetadata)
{
    uint8_t pixels[] = {1, 2, 3, 0, 4, 5, 6, 0};
    Matrix wrapped;
    // Each row is one 3-byte pixel and one spare byte, so row 1 starts at pixels[4] and pixels[6]
    // is its last channel.
    ASSERT_OK(wrapped.SetCapacityExternal(Rgb, 2, 1, 4, pixels));
    wrapped.GetMetadata().Set("key", 1);

    Matrix copied = wrapped, aligned = wrapped;
    copied.Realign(0, false);
    aligned.Realign(16, true);
    // Written after both Realign calls, so only a matrix still standing on the array sees the 9.
    pixels[6] = 9;
    EXPECT_EQ(wrapped.GetRow(1)[2], 9);
    EXPECT_EQ(copied.GetRow(1)[2], 6);
    EXPECT_EQ(aligned.GetRow(1)[2], 6);
    EXPECT_EQ(aligned.GetSizeInBytes(), 32u);
    EXPECT_TRUE(aligned.IsRowAligned());
    EXPECT_TRUE(aligned.GetMetadata().Has("key"));

    // Without row alignment the step falls from 16 back to the 3 bytes of the pixel.
    aligned.Realign(16, false);
    EXPECT_EQ(aligned.GetNumRowBytes(), 3u);
    EXPECT_EQ(aligned.GetRow(1)[2], 6);
    // The caller's array holds two rows, and a request for three fails instead of moving to new
    // storage.
    EXPECT_FAILS_WITH(wrapped.SetCapacity(Rgb, 3, 1), "");
}

TEST(Cubemap, IsEmptyUntilSixMatchingFacesAreSet)
{
    Cubemap cube;
    EXPECT_FAILS_WITH(cube.SetFace(Image(2, 3), 0), "Row/Column mismatch. Provided face must be a perfect square.");
    ASSERT_OK(cube.SetFace(Image(4, 4), 0));
    // Starts again at face 0, so the 4 x 4 face set before is replaced and does not fix the size.
    for (int face = 0; face < 5; ++face)
        ASSERT_OK(cube.SetFace(Image(2, 2), face));
    EXPECT_FAILS_WITH(cube.SetFace(Image(4, 4), 5), "Type/dimension mismatch in provided faces.");
    // An incomplete cube shows its faces as empty but keeps them: the matching sixth face below
    // completes the set.
    EXPECT_TRUE(cube.GetFace(0).IsEmpty());
    ASSERT_OK(cube.SetFace(Image(2, 2), 5));
    EXPECT_EQ(cube.GetFaceSize(), 2u);

    const Matrix& own = cube.GetFace(0);
    // The arguments refer to a face of the cube itself, so they must be read before any face is
    // overwritten.
    EXPECT_OK(cube.SetFaces(own, own, own, own, own, own));
    // One empty face refuses the whole set and also drops the faces that were there.
    EXPECT_FALSE(cube.SetFaces(own, own, own, Matrix(), own, own).IsOk());
    EXPECT_TRUE(cube.IsEmpty());
    EXPECT_TRUE(cube.GetMetadata().Has("CubemapOffset"));
}

TEST(Cubemap, FacesSeenOneAtATimeFitAsLongAsACubeMapWouldTakeThem)
{
    Matrix grey;
    ASSERT_OK(grey.SetCapacity(TypeInfo::Of<uint8_t>(), 2, 2));
    struct Case
    {
        const char* name;
        std::vector<Matrix> faces;
        std::vector<bool> fits; ///< after each face
    };
    // A misfit sticks: in "not square" the third face matches the first and is still refused.
    const Case cases[] = {
        {"all alike", {Image(2, 2), Image(2, 2), Image(2, 2)}, {true, true, true}},
        {"not square", {Image(2, 2), Image(2, 3), Image(2, 2)}, {true, false, false}},
        {"another size", {Image(2, 2), Image(4, 4)}, {true, false}},
        {"another type", {Image(2, 2), grey}, {true, false}},
        {"empty first", {Matrix(), Image(2, 2)}, {false, false}},
    };
    for (const Case& test : cases)
    {
        CubeFaceCheck check;
        for (size_t face = 0; face < test.faces.size(); ++face)
            EXPECT_EQ(check.Fits(test.faces[face]), test.fits[face]) << test.name << ", face " << face;
        EXPECT_EQ(check.AllFit(), test.fits.back()) << test.name;
    }
}

TEST(Cubemap, EveryFaceLooksAlongTheAxisItWasGivenFor)
{
    // The first byte of each face says which axis it was given for, and which way.
    Cubemap cube;
    ASSERT_OK(
        cube.SetFaces(Image(1, 1, 0), Image(1, 1, 1), Image(1, 1, 2), Image(1, 1, 3), Image(1, 1, 4), Image(1, 1, 5)));
    std::array<double, 3> point{};
    for (int face = 0; face < 6; ++face)
    {
        // Reads back which argument landed at this index, as faces are not stored in argument
        // order.
        const int given = *cube.GetFace(face).GetRow(0);
        std::array<double, 3> expected{};
        // For example 3 gives axis 1 and an odd number, so the point is (0, -25, 0).
        expected[given / 2] = given % 2 ? -25 : 25;
        ASSERT_OK(Cubemap::ProjectPixel(face, 1, 0, 0, 25, point.data()));
        EXPECT_EQ(point, expected);
    }

    // In stored order the faces look along +y, -y, -x, +x, +z and -z. At distance 2 a face reaches
    // 2 to each side, so with two pixels a side the centres lie 1 off the axis.
    const std::array<double, 3> topLeft[] = {{-1, 2, 1}, {1, -2, 1}, {-2, -1, 1}, {2, 1, 1}, {-1, -1, 2}, {-1, 1, -2}};
    for (int face = 0; face < 6; ++face)
    {
        ASSERT_OK(Cubemap::ProjectPixel(face, 2, 0, 0, 2, point.data()));
        EXPECT_EQ(point, topLeft[face]);
    }
    EXPECT_FAILS_WITH(Cubemap::ProjectPixel(0, 2, 0, 2, 1, point.data()),
                      "Pixel outside boundary of the cubemap face.");
}

TEST(Cubemap, MetadataWithoutAUsableOffsetGetsThePreviousOne)
{
    const std::array offset{1.0, 2.0, 3.0};
    PropertyContainer with, without;
    with.Set("CubemapOffset", offset);
    // A text cannot be read as three numbers, so the second SetMetadata has to carry the offset
    // over from the first.
    without.Set("CubemapOffset", "nonsense");
    Cubemap cube;
    cube.SetMetadata(with);
    cube.SetMetadata(without);
    EXPECT_EQ(cube.GetMetadata().GetOr("CubemapOffset", std::array<double, 3>{}), offset);
}

} // namespace Tav
