/*
 * Checks the JPEG XR encoder and decoder against jxrlib's own programs, against each other and
 * against the picture that MakePicture draws. The JxrTools tests run JxrEncApp and JxrDecApp
 * through the shell in a temporary folder, so both must be on the search path. Results that must
 * agree exactly are compared byte by byte, lossy ones by their distance from the picture. The
 * remaining tests cover the split into bands, the conversions, reduction and cropping, and the
 * messages for input that is refused. One test changes OpenMP's thread count for the whole process
 * and sets it back at its end.
 */
#include "Helpers.h"
#include "Jxr/JxrDecoder.h"
#include "Jxr/JxrEncoder.h"
#include "Jxr/Sandbox.h"

#include <CoreUtils/Parallel.h>
#include <Support/CapturedOutput.h>

#include <omp.h>

#include <cmath>
#include <cstring>
#include <random>
#include <tuple>

namespace Tav::ImageIO {
namespace {

using namespace PixelType;

// Gives the whole container, so a comparison with a file from jxrlib's tools, or between images
// with different labels, has to go through Bare first.
std::string Jxr(const Matrix& image, PropertyContainer options = {})
{
    options.Set(Option::ImageType, "jxr");
    return Encoded(options, image);
}

/// The picture with some grain, without which every quantiser would give much the same.
Matrix Grainy(int32_t pixelType, int32_t kind = Kind::U8, uint64_t cols = 70, uint64_t rows = 45)
{
    const Matrix image = MakePicture(cols, rows, pixelType, kind);
    // The seed is fixed, so calls with the same arguments give the same pixels, and two encoders
    // can be given equal input.
    std::mt19937 random(1);
    // Steps from sample to sample and changes only the first byte of each. On a little-endian
    // machine that is the lowest one, so a sample of 8 or 16 bits moves by at most 7 and a float
    // only in its last mantissa bits. In the shared-exponent layouts the exponent byte gets grain
    // too, so such an image is no longer near the picture.
    for (uint64_t at = 0; at < image.GetSizeInBytes(); at += image.GetTypeSpec().GetKindByteSize())
        image.GetRow(0)[at] ^= random() % 8;
    return Labelled(image, pixelType);
}

/// Runs jxrlib's own programs.
class JxrTools : public testing::Test
{
protected:
    // Both names are relative to the temporary folder, into which the command changes first. A
    // command that fails is noted with its full line, and the output file is read all the same.
    std::string Run(const std::string& command, const char* inName, const std::string& input, const char* outName)
    {
        WriteFile(m_folder / inName, input);
        const std::string line =
            "cd '" + m_folder.Path().string() + "' && " + command + " -i " + inName + " -o " + outName;
        EXPECT_EQ(std::system(line.c_str()), 0) << line;
        return ReadFile(m_folder / outName);
    }

    std::string EncodeBitmap(const Matrix& image, const std::string& arguments)
    {
        // The tool reads a bitmap that our own writer made. Bare takes off the metadata and the
        // trailer, so that it gets a plain bitmap file.
        return Run("JxrEncApp " + arguments, "in.bmp", Bare(Encoded(Tree(Option::ImageType, "bmp"), image)), "out.jxr");
    }

    TempFolder m_folder;
};

TEST_F(JxrTools, DecodeOurFilesToTheSamePixels)
{
    const std::pair<int32_t, int32_t> cases[] = {{Grey, Kind::U8}, {Rgb, Kind::U8},   {Bgr, Kind::U8},
                                                 {Rgb, Kind::U16}, {Rgba, Kind::U16}, {Grey, Kind::F32},
                                                 {Rgba, Kind::F32}};
    for (const auto& [pixelType, kind] : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << pixelType << ", kind " << kind);
        const std::string jxr = Jxr(Grainy(pixelType, kind));
        // The TIFF is asked for in the layout of the source, since the bytes are compared with our
        // own decode below.
        const Matrix theirs = Decoded(Run("JxrDecApp", "in.jxr", jxr, "out.tif"), Tree(Option::PixelType, pixelType));
        // Both checks are needed: equal pixels alone would also pass if both decoders were wrong
        // in the same way about what our encoder wrote.
        EXPECT_LT(DistanceFromPicture(theirs), 0.06f);
        EXPECT_TRUE(PixelsOf(theirs) == PixelsOf(Decoded(jxr)));
    }
    // Shared exponents go through a Radiance file and are held only against the picture, not
    // against our own decode.
    EXPECT_LT(DistanceFromPicture(
                  Decoded(Run("JxrDecApp", "in.jxr", Jxr(Labelled(MakePicture(32, 32, Bgre), Bgre)), "out.hdr"))),
              0.05f);
}

TEST(JxrSandbox, SplitsOnlyLargeImagesAndNoMoreThanTheThreadsAllow)
{
    // Rows, columns, threads and the expected number of bands. 15 threads still give only two
    // bands. 300 x 8000 has more pixels than 1931 x 1100 but stays whole, so the pixel count alone
    // does not decide.
    const std::tuple<uint64_t, uint64_t, size_t, size_t> cases[] = {
        {2048, 2048, 15, 2}, {2048, 2048, 1, 1}, {1024, 1024, 15, 1}, {300, 8000, 15, 1}, {1931, 1100, 2, 2}};
    for (const auto& [rows, cols, threads, count] : cases)
    {
        const std::vector<DecodeBand> bands = SplitIntoBands(rows, cols, threads);
        ASSERT_EQ(bands.size(), count) << rows << " x " << cols << " with " << threads << " threads";
        uint64_t next = 0;
        for (const DecodeBand& band : bands)
        {
            // Together with the check after the loop this shows that the bands cover each row
            // exactly once: the first starts at 0, each next one where the last ended, and the
            // final one ends at the image's last row.
            EXPECT_EQ(band.top, next);
            // A band has to start on a macroblock, which is 16 rows high. Only the last may end
            // elsewhere: 1931 rows are 120 macroblocks and 11 rows.
            EXPECT_EQ(band.top % 16, 0u);
            EXPECT_GT(band.rows, 0u);
            next = band.top + band.rows;
        }
        EXPECT_EQ(next, rows);
    }
    // The band below reads the data of the one above as well, and gets fewer rows to make up for it.
    const std::vector<DecodeBand> halves = SplitIntoBands(2048, 2048, 15);
    // The two share 2048 rows, so the first must have more than 1224 of them.
    EXPECT_GT(halves[0].rows, halves[1].rows + 400);
}

TEST_F(JxrTools, DecodeLargeImagesInBandsToThePixelsOfOneWholeDecode)
{
    // Two bands with two threads, one with one; the rows end inside a macroblock.
    constexpr uint64_t Cols = 1100, Rows = 1931;
    // Kept so that the end of the test can restore it, as omp_set_num_threads also affects the
    // tests that run later.
    const int threads = omp_get_max_threads();
    const auto decodedWith = [](int threadCount, const std::string& jxr) {
        omp_set_num_threads(threadCount);
        return PixelsOf(Decoded(jxr));
    };
    // Without this the comparisons below could hold one whole decode against another and prove
    // nothing. It stands before the first change of the thread count, so leaving here needs no
    // restoring.
    ASSERT_EQ(SplitIntoBands(Rows, Cols, 2).size(), 2u);

    // Overlap filters of each level, the frequency order, tiles and planar alpha, lossy, from jxrlib's own encoder;
    // floats and shared exponents, as HDR colour comes, from ours.
    const Matrix colour = Grainy(Bgr, Kind::U8, Cols, Rows), withAlpha = Grainy(Bgra, Kind::U8, Cols, Rows);
    const std::pair<std::string, std::string> cases[] = {
        {"-l 0", EncodeBitmap(colour, "-c 0 -q 0.6 -l 0")},
        {"-l 1", EncodeBitmap(colour, "-c 0 -q 0.6 -l 1")},
        {"-l 2 -f", EncodeBitmap(colour, "-c 0 -q 0.6 -l 2 -f")},
        {"-l 2 -U 2 3", EncodeBitmap(colour, "-c 0 -q 0.6 -l 2 -U 2 3")},
        {"alpha", EncodeBitmap(withAlpha, "-c 22 -a 2 -q 0.6")},
        {"floats", Jxr(Grainy(Rgb, Kind::F32, Cols, Rows))},
        {"shared exponents", Jxr(Grainy(Bgre, Kind::U8, Cols, Rows), Tree(Option::Quality, 0.8f))}};
    for (const auto& [name, jxr] : cases)
        EXPECT_TRUE(decodedWith(2, jxr) == decodedWith(1, jxr)) << name;

    // Damage in either band's rows, or above both, ends as it ends for one whole decode.
    const auto outcomeWith = [](int threadCount, const std::string& jxr) {
        // Message and pixels are returned together: a damaged file must fail with the same words,
        // or succeed alike, and leave the same pixels in either case.
        omp_set_num_threads(threadCount);
        Matrix image;
        const Status status = Decode(jxr, {}, image);
        return std::pair(status.IsOk() ? std::string() : status.GetMessage(), PixelsOf(image));
    };
    const std::string& sound = cases[1].second;
    // The fractions place the damage at different depths of the file, from near its start to near
    // its end.
    for (const double at : {0.05, 0.3, 0.6, 0.9})
    {
        // A fresh copy each time, so that the damage of one round does not add to the next. 64
        // bytes in a row are changed; at 0.9 they fit as long as the file is longer than about 640
        // bytes.
        std::string damaged = sound;
        for (size_t offset = 0; offset < 64; ++offset)
            damaged[static_cast<size_t>(static_cast<double>(damaged.size()) * at) + offset] ^= 0x5A;
        EXPECT_TRUE(outcomeWith(2, damaged) == outcomeWith(1, damaged)) << "damage at " << at;
    }
    omp_set_num_threads(threads);
}

TEST_F(JxrTools, WriteLosslessFilesThatWeReadExactly)
{
    const Matrix colour = Grainy(Bgr), withAlpha = Grainy(Bgra);
    // No quality is passed to the tool here, and the pixels must come back bit for bit, grain
    // included.
    for (const char* arguments : {"-c 0", "-c 0 -f", "-c 0 -l 2 -U 2 2"})
        EXPECT_TRUE(PixelsOf(Decoded(EncodeBitmap(colour, arguments))) == PixelsOf(colour)) << arguments;
    EXPECT_TRUE(PixelsOf(Decoded(EncodeBitmap(withAlpha, "-c 22 -a 2"))) == PixelsOf(withAlpha));
}

TEST_F(JxrTools, WriteTheSamePlanesAsWeDoAtEveryQuality)
{
    // The directories differ in the resolution, which the tool takes from the bitmap.
    const auto planes = [](const std::string& file) { return file.substr(file.find("WMPHOTO")); };
    for (const auto& [pixelType, format] : {std::pair{Bgr, "-c 0"}, {Bgra, "-c 22 -a 2"}})
    {
        const Matrix image = Grainy(pixelType);
        // Kept as text so that the tool gets exactly these digits, while our encoder gets the
        // float that stof reads from them.
        for (const char* quality : {"0.05", "0.17", "0.3", "0.5", "0.66", "0.8", "0.85", "0.97", "1"})
            EXPECT_TRUE(planes(Bare(Jxr(image, Tree(Option::Quality, std::stof(quality))))) ==
                        planes(EncodeBitmap(image, std::string(format) + " -s 1 -q " + quality)))
                << format << " at " << quality;
    }
}

TEST(JxrCodec, KeepsThePlanarAlpha)
{
    for (const int32_t kind : {Kind::U8, Kind::F32})
    {
        const Matrix image = Decoded(Jxr(MakePicture(64, 64, Rgba, kind)));
        ASSERT_EQ(image.GetTypeSpec(), TypeInfo(kind, 4, 1));
        EXPECT_EQ(PixelTypeOf(image), Rgba);
        // The fourth channel of column 48, counted in samples, so the same index serves for bytes
        // and for floats. In bytes, 0.625 within 0.01 allows 157 to 161.
        const size_t alpha = 4 * 48 + 3;
        EXPECT_NEAR(kind == Kind::U8 ? image.GetRow(63)[alpha] / 255.0f : image.GetRow<float>(63)[alpha], 0.625f,
                    0.01f);
    }
}

TEST(JxrCodec, KeepsFloatsToAMillimetreBesideZeros)
{
    // A steep surface from 2 to 30 m, up to 0.7 m from one pixel to the next, with one pixel in a hundred missing.
    // Floats come back to 13 bits of their mantissa, which is finer than a millimetre below 32 m.
    std::mt19937 random(3);
    for (const auto& [pixelType, channels] : {std::pair{Grey, 1}, {Rgb, 3}})
    {
        const Matrix depths = Labelled(Filled(TypeInfo::Of<float>(channels), 128, 128), pixelType);
        float* values = depths.GetRow<float>(0);
        for (int at = 0; at < 128 * 128 * channels; ++at)
        {
            const int pixel = at / channels;
            // The draw is made for each value and not for each pixel, so with three channels a
            // zero can stand beside valid values of its own pixel. The wave stays between 16 - 14
            // = 2 and 16 + 14 = 30.
            values[at] =
                random() % 100 == 0 ? 0 : 16 + 14 * std::sin(pixel % 128 * 0.05f) * std::cos(pixel / 128 * 0.03f);
        }
        const Matrix read = Decoded(Jxr(depths));
        ASSERT_EQ(read.GetTypeSpec(), depths.GetTypeSpec());
        float largest = 0;
        for (int at = 0; at < 128 * 128 * channels; ++at)
            largest = std::max(largest, std::abs(read.GetRow<float>(0)[at] - values[at]));
        // The limit is tight: from 16 to 32 a step of 13 bits is 16 / 8192, about 1.95 mm, so
        // rounding to the nearest step errs by up to 0.98 mm.
        EXPECT_LT(largest, 0.001f) << channels << " channels";
    }
}

TEST(JxrCodec, KeepsChannelsWithoutAMeaningInTheirOrder)
{
    for (const int32_t kind : {Kind::U8, Kind::U16})
    {
        for (uint8_t channels = 3; channels <= 8; ++channels)
        {
            const TypeInfo type(kind, channels, 1);
            const Matrix image = Labelled(Filled(type, 20, 20), MultiChannel);
            // Each byte of a sample gets ten times its channel's index, so channels that change
            // places show. In 16 bits both bytes are equal: the third channel is 0x1414, whose
            // high byte is again 20. That is why the fallback to bytes below expects 0, 10, 20 for
            // both kinds.
            for (uint64_t at = 0; at < image.GetSizeInBytes(); ++at)
                image.GetRow(0)[at] = static_cast<uint8_t>(at / type.GetKindByteSize() % channels * 10);
            const std::string jxr = Jxr(image);
            EXPECT_EQ(PixelsOf(Decoded(jxr)), PixelsOf(image));
            EXPECT_EQ(PixelTypeOf(Decoded(jxr)), MultiChannel);

            // No format holds these as 32-bit integers, so the first three come as RGB.
            const Matrix fallback = Decoded(jxr, Tree(Option::TypeInfo, int32_t{Kind::U32}));
            EXPECT_EQ(fallback.GetTypeSpec(), TypeInfo::Of<uint8_t>(3));
            EXPECT_EQ(PixelsOf(fallback).substr(0, 6), std::string({0, 10, 20, 0, 10, 20}));
        }
    }
}

TEST(JxrEncoder, RefusesPixelsThatAreNotWhatTheirLabelSays)
{
    // Some pairs disagree in the channel count, such as one channel labelled Rgba. Others have the
    // right count but a kind that does not go with the layout, such as four floats as Bgre or
    // three 32-bit integers as Rgb.
    const std::pair<TypeInfo, int32_t> cases[] = {
        {TypeInfo::Of<uint8_t>(2), Unknown}, {TypeInfo::Of<uint8_t>(), Rgba}, {TypeInfo::Of<uint8_t>(4), Rgb},
        {TypeInfo::Of<double>(), Grey},      {TypeInfo::Of<float>(4), Bgre},  {TypeInfo::Of<uint32_t>(3), Rgb},
        {TypeInfo::Of<double>(), Rgba},      {TypeInfo::Of<float>(), 99},
    };
    Array out;
    for (const auto& [type, pixelType] : cases)
        EXPECT_FAILS_WITH(JxrEncoder().Encode({}, Labelled(Filled(type, 16, 16), pixelType), out, 0),
                          "Jxr: Failed to encode.");
}

TEST(JxrEncoder, GivesBlueFirstPixelsTheBytesOfTheirRedFirstTwins)
{
    // The blue-first rows reach jxrlib in bands; these heights end a band short, at its edge, and inside the first.
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {
        {Bgre, Rgbe, Kind::U8}, {Bgr, Rgb, Kind::F32}, {Bgra, Rgba, Kind::F32}};
    for (const auto& [blueFirst, redFirst, kind] : cases)
    {
        for (const uint64_t rows : {150, 128, 20})
        {
            SCOPED_TRACE(testing::Message() << "layout " << blueFirst << ", kind " << kind << ", rows " << rows);
            // The grain goes in before the twin is made, so both images carry the same noise.
            const Matrix image = MakePicture(70, rows, blueFirst, kind);
            const uint64_t sampleBytes = image.GetTypeSpec().GetKindByteSize();
            std::mt19937 random(1);
            for (uint64_t at = 0; at < image.GetSizeInBytes(); at += sampleBytes)
                image.GetRow(0)[at] ^= random() % 8;

            Matrix twin;
            ASSERT_OK(twin.SetCapacity(image.GetTypeSpec(), rows, 70));
            const uint64_t pixelBytes = image.GetTypeSpec().GetByteSize();
            for (uint64_t row = 0; row < rows; ++row)
            {
                for (uint64_t at = 0; at < 70 * pixelBytes; at += pixelBytes)
                {
                    uint8_t* to = twin.GetRow(row) + at;
                    std::memcpy(to, image.GetRow(row) + at, pixelBytes);
                    // Exchanges the first and third samples whole: for floats, bytes 0 to 3 with
                    // bytes 8 to 11. The fourth sample, alpha or exponent, stays as it was copied.
                    std::swap_ranges(to, to + sampleBytes, to + 2 * sampleBytes);
                }
            }
            // The labels of the two images differ, so only what the codec wrote is compared.
            EXPECT_TRUE(Bare(Jxr(Labelled(image, blueFirst))) == Bare(Jxr(Labelled(twin, redFirst))));
        }
    }
}

TEST(JxrEncoder, SaysHowManyRowsOfAnOversizedImageItKeeps)
{
    // Not even one row fits, so the pixels, which are not there, are never read.
    uint8_t pixel = 0;
    Matrix image;
    // The view claims 2 rows of 1073741825 columns over a single byte, which makes the 2147483650
    // pixels of the message. The limit of 2^31 / 8 is 268435456, less than one row, and so the
    // height is reduced to 0.
    ASSERT_OK(image.SetCapacityExternal(TypeInfo::Of<uint8_t>(), 2, (1 << 30) + 1, 0, &pixel));
    Array out;
    CapturedOutput output;
    const Status status = JxrEncoder().Encode({}, image, out, 0);
    EXPECT_EQ(output.Take(), "  -------------------< JxrEncoder Encode WxH 2147483650 > 2^31/8 TOO LARGE TO ENCODE.\n"
                             "  -------------------< NOTE! JxrEncoder Using reduced height 0 instead of 2\n");
    EXPECT_FAILS_WITH(status, "Jxr: Failed to encode.");
}

TEST(JxrEncoder, CanKeepItsOutputInAFile)
{
    const TempFolder folder;
    const std::filesystem::path path = folder / "buffer.bin";
    const Matrix picture = MakePicture(32, 32);
    {
        // The array lives only in this block. While it does, the file holds the complete
        // container; once it is destroyed, the file must be gone.
        Array out;
        ASSERT_OK(Writer::Write(Tree(Option::ImageType, "jxr", Option::BufferFilePath, path.string()), picture, out));
        EXPECT_EQ(ReadFile(path), Jxr(picture));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(JxrDecoder, GivesTheLayoutAndKindThatAreAskedFor)
{
    // The kind defaults to bytes, so {Rgb} alone means 8-bit RGB.
    struct Pixels
    {
        int32_t pixelType;
        int32_t kind = Kind::U8;
    };
    const std::pair<Pixels, Pixels> cases[] = {
        {{Rgb}, {Bgr}},
        {{Rgb}, {Rgba}},
        {{Rgb}, {Grey}},
        {{Bgra}, {Rgb}},
        {{Bgre}, {Bgre}},
        {{Rgb, Kind::U16}, {Bgr}},
        {{Bgr, Kind::U16}, {Bgr, Kind::U16}},
        {{Rgb, Kind::F32}, {Bgr, Kind::F32}},
        {{Rgb, Kind::F32}, {Bgre}},
        {{Rgbe}, {Bgr, Kind::F32}},
    };
    for (const auto& [stored, wanted] : cases)
    {
        SCOPED_TRACE(testing::Message() << stored.pixelType << " as " << wanted.pixelType);
        // 33 x 20 is no multiple of 16 in either direction, so each conversion also meets
        // macroblocks that are only partly filled.
        const Matrix image =
            Decoded(Jxr(Labelled(MakePicture(33, 20, stored.pixelType, stored.kind), stored.pixelType)),
                    Tree(Option::PixelType, wanted.pixelType, Option::TypeInfo, wanted.kind));
        EXPECT_EQ(image.GetTypeSpec(), TypeInfo(wanted.kind, PixelTypeChannelCount(wanted.pixelType), 1));
        EXPECT_LT(DistanceFromPicture(image), 0.05f);
    }

    const std::string jxr = Jxr(MakePicture(16, 16));
    Matrix image;
    // An ordinary picture has no fallback for 32-bit integers, unlike the MultiChannel files
    // above, and the message differs from that for doubles.
    EXPECT_FAILS_WITH(Decode(jxr, Tree(Option::TypeInfo, int32_t{Kind::U32}), image),
                      "Failed to JXR-decode. Unknown/Unsupported color-mode");
    EXPECT_FAILS_WITH(Decode(jxr, Tree(Option::TypeInfo, int32_t{Kind::F64}), image), "Failed to JXR-decode.");
}

TEST(JxrDecoder, ReducesAndCrops)
{
    const std::string jxr = Jxr(MakePicture(1000, 600, Rgba));
    // The factor is a power of two, and sides are rounded up: factor 4 divides by 16, so 1000
    // becomes 62.5 and then 63. Factor 66 gives the size of factor 2, which is 64 less.
    for (const auto& [factor, size] :
         {std::pair{2, Size(250, 150)}, {4, Size(63, 38)}, {6, Size(16, 10)}, {66, Size(250, 150)}})
    {
        const Matrix image = Decoded(jxr, Tree(Option::ReductionFactor, factor));
        EXPECT_EQ(SizeOf(image), size);
        EXPECT_LT(DistanceFromPicture(image), 0.05f);
    }
    // However large the divisor, a side does not fall below one pixel.
    EXPECT_EQ(SizeOf(Decoded(jxr, Tree(Option::ReductionFactor, 40))), Size(1, 1));
    // With Pyramid set, the factor leaves the size alone.
    EXPECT_EQ(SizeOf(Decoded(jxr, Tree(Option::ReductionFactor, 2, Option::Pyramid, true))), Size(1000, 600));
    // The frame is left, top, width and height. Starting at column 1 it would end at 1001 of 1000,
    // so it is ignored and the whole image comes.
    EXPECT_EQ(SizeOf(Decoded(jxr, Tree(Option::SubFrame, std::array{1, 0, 1000, 600}))), Size(1000, 600));

    // The frame counts in pixels of the reduced image, 250 x 150, and may end right at its edge:
    // 130 + 120 = 250. Column 130 lies right of the middle there, but would lie in the left half
    // at full size, so the green below tells the two readings apart.
    const Matrix corner = Decoded(jxr, Tree(Option::ReductionFactor, 2, Option::SubFrame, std::array{130, 0, 120, 70}));
    ASSERT_EQ(SizeOf(corner), Size(120, 70));
    EXPECT_NEAR(ColourAt(corner, 69, 0)[1], 0.8f, 0.05f) << "the green quarter";

    const std::string packed = Jxr(Labelled(MakePicture(64, 64, Rgbe), Rgbe));
    EXPECT_LT(DistanceFromPicture(Decoded(packed, Tree(Option::ReductionFactor, 1))), 0.05f);

    // One row cannot be halved, so only the width shrinks. Column 45 of 50 has to show the right
    // half of the picture.
    const Matrix strip = Decoded(Jxr(MakePicture(100, 1)), Tree(Option::ReductionFactor, 1));
    ASSERT_EQ(SizeOf(strip), Size(50, 1));
    EXPECT_NEAR(ColourAt(strip, 0, 45)[1], 0.8f, 0.05f) << "jxrlib alone would give the left half";
}

TEST(JxrDecoder, RefusesDamageThatItCanSee)
{
    const std::string container = Jxr(MakePicture(64, 64, Rgba)), good = Bare(container);
    // The first marker starts the image and the last one the planar alpha, so damage can be aimed
    // at either.
    const size_t image = good.find("WMPHOTO"), alpha = good.rfind("WMPHOTO");
    const auto with = [](std::string bytes, size_t at, std::string_view patch) {
        // Overwrites as many bytes as the patch has and keeps the length, so that all later
        // offsets in the file stay valid.
        return bytes.replace(at, patch.size(), patch);
    };
    const std::string rgb = Bare(Jxr(MakePicture(64, 64, Rgb, Kind::U16)));
    // FormatCode counts from the start of the file, WidthInHeader from a WMPHOTO marker.
    constexpr size_t FormatCode = 23, WidthInHeader = 12;
    const char* damaged = "Failed to initialize the JXR-decoder.";

    // Each case has one fault and the message that Open must give for it. In the first, the
    // trailer puts the metadata at the very end of the container.
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"trailer", WithU64At(container, container.size() - 16, container.size()), "Bad metadata"},
        {"no directory", good.substr(0, 20), damaged},
        {"image cut off", rgb.substr(0, rgb.size() - 1), damaged},
        {"alpha cut off", good.substr(0, good.size() - 1), damaged},
        {"far more pixels than bytes", with(rgb, rgb.find("WMPHOTO") + WidthInHeader, "\x7F\xFF\x7F\xFF"), damaged},
        {"alpha wider than the image", with(good, alpha + WidthInHeader, "\1"), damaged},
        {"no image header", with(good, image, "X"), damaged},
        {"48-bit pixels declared as 8-bit grey", with(rgb, FormatCode, "\x08"), damaged},
        {"fixed-point RGB", with(rgb, FormatCode, "\x12"), "ImageIO: Unsupported image-format in encoded data."},
    };
    JxrDecoder decoder;
    Matrix out;
    for (const auto& [fault, bytes, message] : cases)
    {
        EXPECT_FAILS_WITH(decoder.Open(ArrayOf(bytes), 0, {}), message) << fault;
        // After a failed Open the decoder must not go on to decode. The same decoder serves all
        // the cases.
        EXPECT_FAILS_WITH(decoder.Decode({}, out), "JXR-decoder uninitailized.");
    }
    // Asks for one byte more than there is, first of an array and then of a file, which fail with
    // different messages.
    EXPECT_FAILS_WITH(decoder.Open(ArrayOf(good), 0, {0, good.size() + 1}),
                      "Invalid input. 'rEncodedBuffer' seems to be empty or wrong type (int8/uint8).");
    // The temporary OpenFile lives through the call, so its folder and file are still there while
    // the decoder reads.
    EXPECT_FAILS_WITH(decoder.Open(OpenFile(good).handle, 0, {0, good.size() + 1}), "JxrDecoder: Failed to read data.");

    // The width entry, turned into a camera name of the wrong type, on which jxrlib would assert.
    EXPECT_LT(DistanceFromPicture(Decoded(with(good, good.find("\x80\xBC"), "\x0F\x01"))), 0.05f);
}

} // namespace
} // namespace Tav::ImageIO
