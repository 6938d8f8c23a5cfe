/*
 * Writes generated pictures in many formats and pixel layouts, reads them back and measures how
 * far they are from the original picture. The RoundTrip fixture turns one Variant into writer
 * options and a tolerance, and its three tests run for each entry of Variants as a single image, a
 * pyramid and a cubemap. The concurrency test sends the same list through encoding and decoding on
 * four threads and expects the bytes that one thread produces.
 */
#include "Helpers.h"
#include "ImageIO/CubemapReader.h"
#include "ImageIO/CubemapWriter.h"
#include "ImageIO/Start.h"

#include <thread>

namespace Tav::ImageIO {
namespace {

using namespace PixelType;

constexpr float Tolerance = 0.05f;

struct Variant
{
    const char* imageType;
    int32_t pixelType;
    int32_t kind = Kind::U8;
    // Used by the RoundTrip fixture only; the concurrency test leaves the option unset.
    float quality = 1;
};

// Both spellings of an extension appear where there are two. The quality 0.99999994f is the
// largest float below 1, so it tests a value that is almost, but not quite, full quality.
const Variant Variants[] = {
    {"jpg", Rgb},
    {"jpeg", Bgr},
    {"jpg", Grey},
    {"jpg", Rgba},
    {"png", Rgb},
    {"png", Bgra},
    {"png", Rgba, Kind::U16},
    {"png", Grey},
    {"tif", Rgb},
    {"tiff", Bgr, Kind::U16},
    {"tif", Grey, Kind::F32},
    {"bmp", Rgb},
    {"webp", Rgb},
    {"webp", Bgra},
    {"hdr", Rgb, Kind::F32},
    {"hdr", Rgbe},
    {"hdr", Bgre},
    {"exr", Rgb, Kind::F32},
    {"exr", Bgre},
    {"jxr", Grey},
    {"jxr", Rgb},
    {"jxr", Rgba},
    {"jxr", Bgr},
    {"jxr", Bgra},
    {"jxr", Rgbe},
    {"jxr", Bgre},
    {"jxr", Grey, Kind::U16},
    {"jxr", Rgb, Kind::U16},
    {"jxr", Rgba, Kind::U16},
    {"jxr", Grey, Kind::F32},
    {"jxr", Rgb, Kind::F32},
    {"jxr", Rgba, Kind::F32},
    {"jxr", Bgr, Kind::F32},
    {"jxr", Bgra, Kind::F32},
    {"jxr", Rgb, Kind::U8, 0.4f},
    {"jxr", Bgra, Kind::U8, 0.4f},
    {"jxr", Grey, Kind::U8, 0.4f},
    {"jxr", Bgre, Kind::U8, 0.45f},
    {"jxr", Rgb, Kind::U8, 0.99999994f},
    {"jxr", Rgb, Kind::F32, 0.9f},
};

class RoundTrip : public testing::TestWithParam<Variant>
{
protected:
    // Must stay the first member, since the initialisers below read it and members are initialised
    // in order of declaration.
    const Variant m_variant = GetParam();
    PropertyContainer m_options = Tree(Option::ImageType, m_variant.imageType, Option::PixelType, m_variant.pixelType,
                                       Option::Quality, m_variant.quality);
    // Qualities 0.4 and 0.45 get 0.1 instead of 0.05.
    const float m_tolerance = m_variant.quality < 0.5f ? 2 * Tolerance : Tolerance;
};

TEST_P(RoundTrip, SingleImageKeepsOrientationAndColours)
{
    Matrix picture = MakePicture(75, 50, m_variant.pixelType, m_variant.kind);
    picture.Realign(64, true); // Rows with padding between them.
    // Taken before writing, to show that Write leaves its input as it was.
    const std::string before = PixelsOf(picture);

    const OpenFile file("");
    ASSERT_OK(Writer::Write(m_options, picture, file.handle));
    EXPECT_EQ(PixelsOf(picture), before);

    Reader reader;
    ASSERT_OK(reader.Open(file.handle));
    EXPECT_EQ(Size(reader.GetWidth(), reader.GetHeight()), Size(75, 50));
    EXPECT_EQ(reader.GetLevelCount(), 0u);
    Matrix first, second;
    // Reading twice shows that the first read does not use up the reader or change what it
    // returns.
    ASSERT_OK(reader.Read({}, first));
    ASSERT_OK(reader.Read({}, second));
    EXPECT_EQ(SizeOf(first), Size(75, 50));
    EXPECT_LT(DistanceFromPicture(first), m_tolerance);
    EXPECT_EQ(PixelsOf(first), PixelsOf(second));
}

TEST_P(RoundTrip, EveryLevelOfAPyramidShowsThePicture)
{
    // GoogleTest builds a new fixture for each test, so this option does not reach the others.
    m_options.Set(Option::Pyramid, true);
    Reader reader;
    ASSERT_OK(reader.Open(ArrayOf(Encoded(m_options, MakePicture(130, 96, m_variant.pixelType, m_variant.kind)))));
    // Sides halve, rounding down, until the shorter one would reach zero: 130 x 96, 65 x 48 and so
    // on to 2 x 1, which makes seven.
    ASSERT_EQ(reader.GetLevelCount(), 7u);

    for (int32_t level = 0; level < 7; ++level)
    {
        Matrix image;
        ASSERT_OK(reader.Read(Tree(Option::ReductionFactor, level), image));
        EXPECT_EQ(SizeOf(image), Size(130 >> level, 96 >> level));
        if (level <= 2) // After that the quarters run into each other.
        {
            EXPECT_LT(DistanceFromPicture(image), m_tolerance) << "level " << level;
        }
    }
}

TEST_P(RoundTrip, CubemapKeepsItsFacesInOrder)
{
    const OpenFile file("");
    ASSERT_OK(CubemapWriter::Write(m_options, MakeCubemap(48, m_variant.pixelType, m_variant.kind), file.handle));

    CubemapReader reader;
    Cubemap cube;
    ASSERT_OK(reader.Open(file.handle));
    ASSERT_OK(reader.Read({}, cube));
    // Comparing each face at its own FaceBrightness is what lets a face in the wrong place show.
    for (int face = 0; face < Cubemap::FaceCount; ++face)
        EXPECT_LT(DistanceFromPicture(cube.GetFace(face), FaceBrightness(face)), m_tolerance) << "face " << face;
}

INSTANTIATE_TEST_SUITE_P(Codecs, RoundTrip, testing::ValuesIn(Variants), [](const auto& each) {
    // The index keeps names unique, as GoogleTest requires: several variants share both format and
    // layout and differ only in kind or quality.
    return std::to_string(each.index) + "_" + each.param.imageType + "_layout" + std::to_string(each.param.pixelType);
});

TEST(Concurrency, JobsThatRunAtOnceGiveTheSameBytesAsOneAlone)
{
    // As a host does when it loads the module, so that no job is the first to use OpenCV: the jobs would make its
    // list of codecs at once, which OpenCV, built without ThreadSanitizer, does in a way that it reports as a race.
    StartCodecs();
    const auto convertAll = [](std::string& result) {
        for (const Variant& variant : Variants)
        {
            const std::string bytes =
                Encoded(Tree(Option::ImageType, variant.imageType, Option::PixelType, variant.pixelType),
                        MakePicture(40, 24, variant.pixelType, variant.kind));
            result += bytes + PixelsOf(Decoded(bytes));
        }
    };
    // Each job appends to a string of its own, so no lock is needed. The strings are declared
    // outside the block to outlive the jobs.
    std::array<std::string, 4> results;
    {
        // The jthreads join when this vector is destroyed at the end of the block, so the results
        // are complete before they are compared.
        std::vector<std::jthread> jobs;
        for (std::string& result : results)
            jobs.emplace_back(convertAll, std::ref(result));
    }
    std::string alone;
    convertAll(alone);
    for (const std::string& result : results)
        EXPECT_TRUE(result == alone);
}

} // namespace
} // namespace Tav::ImageIO
