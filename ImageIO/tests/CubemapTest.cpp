/*
 * Tests the cubemap container, which joins six encoded faces, the metadata and a table of offsets.
 * One test builds the expected bytes block by block; others overwrite table entries and check
 * which message comes back. The rest cover pyramids inside the faces, the window that gives a part
 * of a handle as a handle of its own, and the function that opens either a cubemap or an image.
 */
#include "CubemapDataAccess.h"
#include "Helpers.h"
#include "ImageIO/CubemapReader.h"
#include "ImageIO/CubemapWriter.h"
#include "ImageIO/ImageUtils.h"

namespace Tav::ImageIO {
namespace {

const PropertyContainer Png = Tree(Option::ImageType, "png");

std::string Container(const PropertyContainer& options, const Cubemap& cube)
{
    Array bytes;
    EXPECT_OK(CubemapWriter::Write(options, cube, bytes));
    return TextOf(bytes);
}

// The table is the last 64 bytes, eight entries of eight bytes: 0 to 5 for the faces, 6 for the
// metadata and 7 for the table itself.
size_t TableEntry(const std::string& container, size_t index)
{
    return container.size() - 64 + 8 * index;
}

TEST(CubemapContainer, HasItsSignatureThenFacesThenMetadataThenTheTable)
{
    Cubemap cube = MakeCubemap(8);
    cube.GetMetadata().Set("TemperatureMin", -5.0f);
    Array metadata;
    ASSERT_OK(cube.GetMetadata().Serialize(metadata));

    std::string expected = "CUBE", table(64, 0);
    for (int block = 0; block < 8; ++block)
    {
        // The entry is set before its block is appended, so it holds the block's start: 4 for the
        // first face, right after "CUBE". For block 7 this also completes the table before it is
        // added to the container.
        table = WithU64At(table, 8 * block, expected.size());
        expected += block < 6 ? Encoded(Png, cube.GetFace(block)) : block == 6 ? TextOf(metadata) : table;
    }
    ASSERT_EQ(Container(Png, cube), expected);

    CubemapReader reader;
    Cubemap read;
    ASSERT_OK(reader.Open(OpenFile(expected).handle));
    ASSERT_OK(reader.Read({}, read));
    EXPECT_EQ(read.GetMetadata().GetOr("TemperatureMin", 0.0f), -5.0f);
    EXPECT_EQ(read.GetMetadata().GetOr(Option::PixelType, -1), PixelType::Bgr);
    EXPECT_TRUE(read.GetMetadata().Has(Cubemap::OffsetKey));
}

TEST(CubemapContainer, HoldsPyramids)
{
    const OpenFile file(Container(Tree(Option::ImageType, "jxr", Option::Pyramid, true), MakeCubemap(64)));
    CubemapReader reader;
    Cubemap half;
    ASSERT_OK(reader.Open(file.handle));
    // Halving 64 down to 1 gives seven levels.
    EXPECT_EQ(reader.GetLevelCount(), 7u);
    ASSERT_OK(reader.Read(Tree(Option::ReductionFactor, 1), half));
    EXPECT_EQ(half.GetFaceSize(), 32u);
    // Each face is compared at its own brightness, so that faces in the wrong order can be told
    // apart.
    for (int face = 0; face < Cubemap::FaceCount; ++face)
        EXPECT_LT(DistanceFromPicture(half.GetFace(face), FaceBrightness(face)), 0.05f);
}

TEST(CubemapContainer, FacesDoNotShareABufferFile)
{
    const TempFolder folder;
    PropertyContainer options = Tree(Option::ImageType, "jxr");
    const std::string expected = Container(options, MakeCubemap(16));
    options.Set(Option::BufferFilePath, (folder / "buffer.bin").string());
    EXPECT_EQ(Container(options, MakeCubemap(16)), expected);
}

TEST(CubemapWriter, RefusesWhatItCannotWrite)
{
    const Cubemap cube = MakeCubemap(4);
    Array out = ArrayOf("old");
    EXPECT_FAILS_WITH(CubemapWriter::Write(Png, Cubemap(), out),
                      "ImageIO::CubemapWriter: Invalid input-data - empty cubemap.");
    // The old content of `out` must be gone after a failure, so a caller cannot mistake it for a
    // result.
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_FAILS_WITH(CubemapWriter::Write({}, cube, out), "ImageIO::Writer: Unsupported encoder-type requested.");
    EXPECT_FAILS_WITH(CubemapWriter::Write(Png, cube, DataAccessHandle()),
                      "ImageIO::CubemapWriter: Invalid data-access-handle.");
    EXPECT_FAILS_WITH(CubemapWriter::Write(Png, cube, OpenFile("", "rb").handle),
                      "Failed to write to data access handle.");
}

TEST(CubemapReader, RefusesADamagedContainer)
{
    const std::string good = Container(Png, MakeCubemap(8));
    const uint64_t table = good.size() - 64;
    // Zeros are added at the end and the table's start is written into the new last eight bytes.
    // With 8 extra bytes the table spans 72, which makes nine entries and is refused. With 6 it
    // spans 70, which still counts as eight and is accepted at the end of the test.
    const auto padded = [&](size_t extra) {
        return WithU64At(good + std::string(extra, 0), table + 56 + extra, table);
    };
    const char* badCount = "ImageIO::CubemapReader: Invalid number of blocks encoded.";
    const char* badRange = "Subsection spans outside range of data.";

    // Entry 3 set to 4 would end face 2 before it starts. Entry 1 set to 10 leaves six bytes for
    // face 0, too few for the image reader, whose message is passed on. Entry 6 set past the
    // table's start leaves no metadata to parse.
    const std::pair<std::string, const char*> cases[] = {
        {good.substr(0, 15), "ImageIO::CubemapReader: Invalid input-data."},
        {"CUBF" + good.substr(4), "ImageIO::CubemapReader: Invalid file signature."},
        {padded(8), badCount},
        {WithU64At(good, TableEntry(good, 7), ~uint64_t{0}), badCount},
        {WithU64At(good, TableEntry(good, 3), good.size() + 1), badRange},
        {WithU64At(good, TableEntry(good, 3), 4), badRange},
        {WithU64At(good, TableEntry(good, 1), 10), "ImageIO::Reader: Invalid input-data."},
        {WithU64At(good, TableEntry(good, 6), table + 1), "ImageIO::CubemapReader: Unable to parse metadata."},
    };
    CubemapReader reader;
    for (const auto& [bytes, message] : cases)
        EXPECT_FAILS_WITH(reader.Open(OpenFile(bytes).handle), message);
    EXPECT_OK(reader.Open(OpenFile(padded(6)).handle));
}

TEST(CubemapReader, LeavesTheCubeEmptyWhenAFaceIsDamaged)
{
    const std::string good = Container(Png, MakeCubemap(8));
    CubemapReader reader;
    Cubemap cube = MakeCubemap(4);
    // This clears the first eight bytes of face 4, which are its PNG signature. The table stays
    // intact, so opening succeeds and the failure comes while the faces are read.
    ASSERT_OK(reader.Open(OpenFile(WithU64At(good, U64At(good, TableEntry(good, 4)), 0)).handle));
    EXPECT_FAILS_WITH(reader.Read({}, cube), "OpenCVDecoder: Have no data to decode.");
    EXPECT_TRUE(cube.IsEmpty());
}

TEST(CubemapDataAccess, IsAWindowOntoItsParent)
{
    const OpenFile file("0123456789");
    CubemapDataAccess window;
    EXPECT_FAILS_WITH(window.Set({}, 0, 0), "Invalid data access handle.");
    ASSERT_OK(window.Set(file.handle, 2, 6));
    EXPECT_EQ(window.GetSize(), 4u);
    EXPECT_STREQ(window.GetType(), "bin");

    char text[6] = {};
    // Position 1 of the window is position 3 of the parent, which becomes "012ab56789". Five bytes
    // from the window's start are therefore "2ab56", the last of them from beyond its end.
    EXPECT_EQ(window.Write(1, 2, "ab"), 2u);
    EXPECT_EQ(window.Read(0, 5, text), 5u);
    EXPECT_STREQ(text, "2ab56");
    ASSERT_OK(window.SetSize(1));
    EXPECT_EQ(file.handle->GetSize(), 10u);

    window.Close();
    EXPECT_EQ(window.Read(0, 1, text), 0u);
    EXPECT_EQ(window.GetName(), nullptr);
}

TEST(OpenAndReadFromDah, FillsEitherTheCubeOrTheImage)
{
    // The image starts out filled and the level count at -1, so the checks show that the call
    // resets what it does not fill.
    Matrix image = MakePicture(2, 2);
    Cubemap cube;
    int32_t levels = -1;
    const OpenFile container(Container(Tree(Option::ImageType, "png", Option::Pyramid, true), MakeCubemap(8)));
    ASSERT_OK(OpenAndReadFromDah(container.handle, image, cube, levels));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(cube.GetFaceSize(), 8u);
    EXPECT_EQ(levels, 4);

    const OpenFile jpeg(Bare(Encoded(Tree(Option::ImageType, "jpg"), MakePicture(32, 16))));
    ASSERT_OK(OpenAndReadFromDah(jpeg.handle, image, cube, levels));
    EXPECT_EQ(SizeOf(image), Size(32, 16));
    EXPECT_TRUE(cube.IsEmpty());
    EXPECT_EQ(levels, 0);

    EXPECT_FAILS_WITH(OpenAndReadFromDah(OpenFile(std::string(99, 'x')).handle, image, cube, levels),
                      "Image cannot be read.");
}

} // namespace
} // namespace Tav::ImageIO
