/*
 * Tests the containers of single images and of pyramids, from writing to reading back. Expected
 * bytes are put together by hand from a body, serialized metadata and a trailer, and compared with
 * what the writer gives. The tests of damage overwrite one 64-bit offset in a good container and
 * check that the reader falls back to a plain image. Other tests pin down the error messages, the
 * choice of pyramid levels and which metadata wins where names clash.
 */
#include "Helpers.h"

#include <gmock/gmock.h>

namespace Tav::ImageIO {
namespace {

constexpr const char* InvalidInput = "ImageIO::Reader: Invalid input-data.";

std::string Serialized(const PropertyContainer& tree)
{
    Array bytes;
    EXPECT_OK(tree.Serialize(bytes));
    return TextOf(bytes);
}

/// A container put together by hand.
std::string WithTrailer(const std::string& body, const PropertyContainer& metadata)
{
    // The body starts at byte 0, so its size is also the offset of the metadata. That offset takes
    // eight bytes and the magic another eight, as in `Trailer`.
    return body + Serialized(metadata) + WithU64At(std::string(8, 0), 0, body.size()) + "QZMETAV1";
}

// The options are taken by value, so the type and the pyramid flag are set on a copy and replace
// what the caller gave under these keys.
std::string Pyramid(const char* type, const Matrix& image, PropertyContainer options = {})
{
    options.Set(Option::ImageType, type);
    options.Set(Option::Pyramid, true);
    return Encoded(options, image);
}

TEST(Writer, PutsTheMetadataAndTheTrailerAfterTheImage)
{
    Matrix picture = MakePicture(20, 10);
    picture.SetMetadata(Tree("Site/Name", "Hall", Option::ImageType, "png"));
    const std::string bytes = Encoded(Tree(Option::ImageType, "jxr"), picture);

    EXPECT_THAT(bytes, testing::StartsWith("\x89PNG")) << "the image's own type wins";
    // A PNG ends with its IEND chunk and that chunk's checksum, so this shows that no spare room
    // is left between the image and the metadata.
    EXPECT_THAT(Bare(bytes), testing::EndsWith("IEND\xAE\x42\x60\x82"));
    EXPECT_EQ(bytes, WithTrailer(Bare(bytes), picture.GetMetadata()));
    // Reading adds the pixel type to the stored metadata. Without the trailer, as in the next
    // check, the pixel type is all there is.
    EXPECT_EQ(Serialized(Decoded(bytes).GetMetadata()), Serialized(Labelled(picture, PixelType::Bgr).GetMetadata()));
    EXPECT_EQ(Serialized(Decoded(Bare(bytes)).GetMetadata()), Serialized(Tree(Option::PixelType, PixelType::Bgr)));
}

TEST(Writer, RefusesWhatItCannotWrite)
{
    const Matrix picture = MakePicture(8, 8);
    Matrix verbose = picture;
    verbose.GetMetadata().Set("Note", std::string(70000, 'x'));
    const Matrix wide = Filled(TypeInfo::Of<uint64_t>(), 8, 8);
    // The picture has three bytes a pixel, so a label that claims packed shared-exponent pixels
    // contradicts its type.
    const Matrix falselyPacked = Labelled(picture, PixelType::Rgbe);
    const auto single = [](const char* type) { return Tree(Option::ImageType, type); };
    const auto pyramid = [](const char* type) { return Tree(Option::ImageType, type, Option::Pyramid, true); };
    const char* invalid = "OpenCVEncoder: Failed to encode. Invalid input data.";

    // The same fault can have several messages, as it is found in different places: the writer
    // itself refuses an empty single image, while each kind of pyramid refuses one in its own
    // words. The upper-case "JPG" shows that type names are matched by case.
    const std::tuple<PropertyContainer, Matrix, const char*> cases[] = {
        {single("png"), Matrix(), "ImageIO::Writer: Invalid input-data - empty matrix."},
        {single("JPG"), picture, "ImageIO::Writer: Unsupported encoder-type requested."},
        {{}, picture, "ImageIO::Writer: Unsupported encoder-type requested."},
        {Tree(Option::Pyramid, true), picture, "Please provide an image type to encode to."},
        {pyramid("jxr"), Matrix(), "Failed to encode. No input data."},
        {pyramid("png"), Matrix(), invalid},
        {pyramid("jxr"), wide, invalid},
        {single("png"), wide, invalid},
        {single("hdr"), falselyPacked, invalid},
        {pyramid("hdr"), falselyPacked, invalid},
        {pyramid("jxr"), falselyPacked, invalid},
        {pyramid("xyz"), picture, "could not find encoder for the specified extension"},
    };
    Array out;
    for (const auto& [options, image, message] : cases)
        EXPECT_FAILS_WITH(Writer::Write(options, image, out), message);

    EXPECT_FALSE(Writer::Write(single("png"), verbose, out).IsOk()) << "metadata must not be dropped";
    EXPECT_FALSE(Writer::Write(pyramid("png"), verbose, out).IsOk());
    EXPECT_FALSE(Writer::Write(pyramid("jxr"), Filled(TypeInfo::Of<uint32_t>(), 8, 8), out).IsOk())
        << "OpenCV throws when it is asked to smooth these";
}

TEST(Writer, OverwritesOnlyTheStartOfItsTargetAndOnlyAfterSuccess)
{
    const PropertyContainer png = Tree(Option::ImageType, "png");
    const Matrix picture = MakePicture(8, 8);
    // The old content has to be longer than the encoded picture: the check after the write expects
    // its tail to survive, and `substr` would throw if the picture were longer.
    const std::string old(10000, '#'), bytes = Encoded(png, picture);
    const OpenFile file(old);

    // With no image type in the options or the picture, encoding fails before the target is
    // touched.
    EXPECT_FALSE(Writer::Write({}, picture, file.handle).IsOk());
    EXPECT_EQ(ReadFile(file.path), old);
    ASSERT_OK(Writer::Write(png, picture, file.handle));
    EXPECT_EQ(ReadFile(file.path), bytes + old.substr(bytes.size()));

    EXPECT_FAILS_WITH(Writer::Write(png, picture, DataAccessHandle()), "ImageIO::Writer: Invalid data-access-handle.");
    // A file opened for reading only lets the encoding succeed, so that the write is what fails.
    EXPECT_FAILS_WITH(Writer::Write(png, picture, OpenFile("", "rb").handle),
                      "ImageIO::Writer: Failed to write encoded buffer");
}

TEST(Reader, RefusesWhatItCannotRead)
{
    Reader reader;
    Matrix image;
    EXPECT_FAILS_WITH(reader.Read({}, image), "ImageIO::Reader::Read called without open");
    EXPECT_FAILS_WITH(reader.Open(DataAccessHandle()), InvalidInput);
    EXPECT_FAILS_WITH(reader.Open(Array()), InvalidInput);
    // A trailer takes 16 bytes, and input shorter than that is refused on opening. With 16 bytes
    // of rubbish, as below, opening succeeds and the failure comes from `Read`.
    EXPECT_FAILS_WITH(reader.Open(OpenFile(std::string(15, 'x')).handle), InvalidInput);

    ASSERT_OK(reader.Open(OpenFile(std::string(16, 'x')).handle));
    EXPECT_EQ(reader.GetWidth(), 0u);
    EXPECT_FAILS_WITH(reader.Read({}, image), "OpenCVDecoder: Have no data to decode.");

    ASSERT_OK(reader.Open(ArrayOf(Pyramid("png", MakePicture(8, 8)))));
    reader.Close();
    EXPECT_EQ(reader.GetWidth() + reader.GetLevelCount(), 0u);
    EXPECT_FAILS_WITH(reader.Read({}, image), "ImageIO::Reader::Read called without open");
}

TEST(Reader, ReadsTheImageBehindADamagedTrailer)
{
    Matrix picture = MakePicture(16, 16);
    picture.SetMetadata(Tree("Name", "Hall"));
    const std::string bytes = Encoded(Tree(Option::ImageType, "png"), picture);
    // The trailer starts 16 bytes before the end. Offset 0 puts the metadata at the start of the
    // image, size - 15 puts it one byte past the trailer's start, which would make its length
    // negative, and the largest value would overflow in a sum. In each case the image is still
    // read, without its metadata.
    for (const uint64_t offset : {uint64_t{0}, bytes.size() - 15, ~uint64_t{0}})
    {
        const Matrix image = Decoded(WithU64At(bytes, bytes.size() - 16, offset));
        EXPECT_LT(DistanceFromPicture(image), 0.01f);
        EXPECT_FALSE(image.GetMetadata().Has("Name"));
    }
}

TEST(Pyramid, HasItsLevelsThenTheirTableThenItsDescription)
{
    Matrix picture = MakePicture(5, 3);
    picture.SetMetadata(Tree("Owner", "image", "Width", "stale"));
    const std::string bytes = Pyramid("png", picture, Tree("Owner", 7, "Extra", 1.5));

    // Two levels make a table of two 8-byte offsets, which ends where the metadata starts. The
    // second entry is both the end of level 0 and the start of level 1, and level 1 ends at the
    // table. Halving rounds down, so 5 x 3 becomes 2 x 1.
    const uint64_t table = MetadataOffsetOf(bytes) - 16, second = U64At(bytes, table + 8);
    EXPECT_EQ(U64At(bytes, table), 0u);
    EXPECT_EQ(SizeOf(Decoded(bytes.substr(0, second))), Size(5, 3));
    EXPECT_EQ(SizeOf(Decoded(bytes.substr(second, table - second))), Size(2, 1));
    // The image's "Owner" wins over the one in the options, but its stale "Width" gives way to the
    // real size of level 0.
    EXPECT_EQ(bytes, WithTrailer(Bare(bytes), Tree("ImageType", "png", "Owner", "image", "Extra", 1.5, "Quality", 1.0f,
                                                   "Pyramid", uint8_t{2}, "Width", uint64_t{5}, "Height", uint64_t{3},
                                                   "Pixel Type", 1, "Type Info", "u8:3")));
}

TEST(Pyramid, GivesTheNearestLevelThatExists)
{
    const OpenFile file(Pyramid("jxr", MakePicture(16, 8)));
    Reader reader;
    ASSERT_OK(reader.Open(file.handle));
    // The levels are 16 x 8, 8 x 4, 4 x 2 and 2 x 1: halving stops when the shorter side is 1.
    // Factor -2 is taken as level 0, and 9 as the last level.
    EXPECT_EQ(reader.GetLevelCount(), 4u);
    for (const auto& [factor, cols] : {std::pair{-2, 16}, {1, 8}, {3, 2}, {9, 2}})
    {
        Matrix level;
        ASSERT_OK(reader.Read(Tree(Option::ReductionFactor, factor), level));
        EXPECT_EQ(SizeOf(level), Size(cols, cols / 2));
    }

    ASSERT_OK(reader.Open(ArrayOf(Pyramid("jxr", MakePicture(1, 1)))));
    EXPECT_EQ(reader.GetLevelCount(), 1u);
}

TEST(Pyramid, SubsamplingDropsPixelsWhereTheDefaultSmooths)
{
    const Matrix stripes = Filled(TypeInfo::Of<uint8_t>(), 8, 8);
    // Even rows hold 200 and odd rows 0. Smoothing averages them to 100, while subsampling keeps
    // the even rows, and 200 is the byte C8. Level 1 is 4 x 4, hence 16 pixels.
    for (uint64_t row = 0; row < 8; row += 2)
        std::memset(stripes.GetRow(row), 200, 8);
    const PropertyContainer half = Tree(Option::ReductionFactor, 1);
    EXPECT_EQ(PixelsOf(Decoded(Pyramid("png", stripes), half)), std::string(16, 100));
    EXPECT_EQ(PixelsOf(Decoded(Pyramid("png", stripes, Tree(Option::Subsample, true)), half)), std::string(16, '\xC8'));
}

TEST(Pyramid, CropAppliesToEveryLevelAndToTheDescription)
{
    const TempFolder folder;
    for (const char* type : {"png", "jxr"})
    {
        Reader reader;
        ASSERT_OK(reader.Open(ArrayOf(Pyramid(type, MakePicture(64, 64),
                                              Tree(Option::SubFrame, std::array{8, 16, 48, 32}, Option::BufferFilePath,
                                                   (folder / "buffer.bin").string())))));
        // The reader must report the size of the crop, 48 x 32, and not the 64 x 64 of the
        // picture. Level 1 is then 24 x 16.
        EXPECT_EQ(Size(reader.GetWidth(), reader.GetHeight()), Size(48, 32));
        for (const int level : {0, 1})
        {
            Matrix image;
            ASSERT_OK(reader.Read(Tree(Option::ReductionFactor, level), image));
            EXPECT_EQ(SizeOf(image), Size(48 >> level, 32 >> level));
            EXPECT_LT(DistanceFromPicture(image), 0.05f);
        }
    }
}

TEST(Pyramid, WithADamagedTableIsReadAsItsFirstLevel)
{
    const std::string bytes = Pyramid("png", MakePicture(16, 16));
    // A 16 x 16 pyramid has five levels, and the entry overwritten here is the last one. It is
    // made to lie before its predecessor, at the end of the data, and far beyond it. The level
    // count then reads 0 and the reduction factor has no effect.
    for (const uint64_t start : {uint64_t{0}, bytes.size(), ~uint64_t{0}})
    {
        Reader reader;
        Matrix image;
        ASSERT_OK(reader.Open(ArrayOf(WithU64At(bytes, MetadataOffsetOf(bytes) - 8, start))));
        EXPECT_EQ(reader.GetLevelCount(), 0u);
        ASSERT_OK(reader.Read(Tree(Option::ReductionFactor, 2), image));
        EXPECT_EQ(SizeOf(image), Size(16, 16));
        EXPECT_LT(DistanceFromPicture(image), 0.01f);
        EXPECT_FALSE(image.GetMetadata().Has(Option::Pyramid));
    }
}

TEST(Pyramid, NeedsItsDescriptionButNoTable)
{
    const std::string png = Bare(Encoded(Tree(Option::ImageType, "png"), MakePicture(16, 16)));
    // "Width" is left out at first, and the message for that depends on whether the source is a
    // handle or an array. Once it is set, a count of 0 with no table opens as one level.
    PropertyContainer tree = Tree("Pyramid", 0, "Height", 16, "Pixel Type", 1, "Type Info", "u8:3");
    Reader reader;
    EXPECT_FAILS_WITH(reader.Open(OpenFile(WithTrailer(png, tree)).handle),
                      "Decoder is NULL even though input data access handle is a pyramid.");
    EXPECT_FAILS_WITH(reader.Open(ArrayOf(WithTrailer(png, tree))),
                      "Decoder is NULL even though input array is not an image pyramid.");

    tree.Set("Width", 16);
    ASSERT_OK(reader.Open(ArrayOf(WithTrailer(png, tree))));
    EXPECT_EQ(reader.GetLevelCount(), 1u);
    EXPECT_LT(DistanceFromPicture(Decoded(WithTrailer(png, tree))), 0.01f);

    // A table for this many levels would take about 17 GB, more than the input holds, so it is
    // read as a plain image with a level count of 0.
    tree.Set("Pyramid", INT32_MAX);
    ASSERT_OK(reader.Open(ArrayOf(WithTrailer(png, tree))));
    EXPECT_EQ(reader.GetLevelCount(), 0u);
}

TEST(Pyramid, LevelWrittenOnItsOwnIsAnOrdinaryImage)
{
    Matrix level = Decoded(Pyramid("jxr", MakePicture(64, 32)), Tree(Option::ReductionFactor, 1));
    // The type comes from the image's own metadata here, which is why the calls to `Encoded` below
    // need no options.
    level.GetMetadata().Set(Option::ImageType, "png");
    Reader reader;
    ASSERT_OK(reader.Open(ArrayOf(Encoded({}, level))));
    EXPECT_EQ(Size(reader.GetWidth(), reader.GetHeight()), Size(32, 16));
    EXPECT_LT(DistanceFromPicture(Decoded(Encoded({}, level))), 0.05f);

    // The black pixels at the end of this file would pass for the table of a pyramid with one level.
    const Matrix line = Decoded(Pyramid("bmp", Filled(TypeInfo::Of<uint8_t>(), 16, 1)));
    // One level needs one table entry, and eight zero bytes make the offset 0, just where a first
    // level starts.
    EXPECT_EQ(PixelsOf(Decoded(Encoded({}, line))), std::string(16, 0));
}

} // namespace
} // namespace Tav::ImageIO
