/*
 * Tests the conversions between float colours and shared-exponent pixels, the resizing of images,
 * and the sampling of a panorama onto cube faces. Fast routines are held against plain references:
 * HdrPackPixel and HdrPackPixels must match PackPlainly byte for byte, and BlendRow must match
 * BlendRowPlainly. ResizeSharedExponentImage is compared within a tolerance instead, with the
 * result of unpacking first and resizing the floats. Error texts are part of the checks, so
 * rewording one in the library breaks tests here. Random input comes from generators with fixed
 * seeds.
 */
#include "Helpers.h"
#include "ImageIO/Hdr.h"
#include "ImageIO/ImageUtils.h"
#include "SharedExponentRows.h"

#include <gmock/gmock.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace Tav::ImageIO {
namespace {

using testing::ElementsAre;

/// The definition, step by step.
HdrPixel PackPlainly(const Colour& colour)
{
    // fmax passes over a NaN when its other operand is a number, and the closing 0.0f keeps the
    // result from going negative. Such channels therefore have no say in the exponent: (NAN, 0.75,
    // 0) gives 0.75.
    const float largest = std::fmax(std::fmax(colour[0], colour[1]), std::fmax(colour[2], 0.0f));
    int exponent = 0;
    // Finds the smallest exponent whose power of two is not below the largest channel, capped at
    // 255 to fit a byte. For 3, 2^1 is too small and 2^2 will do, so the exponent is 130.
    while (exponent < 255 && std::ldexp(1.0f, exponent - 128) < largest)
        ++exponent;
    HdrPixel pixel{0, 0, 0, static_cast<uint8_t>(exponent)};
    for (size_t channel = 0; channel < colour.size(); ++channel)
    {
        // The factor is 2^(136 - exponent), which overflows to infinity for exponents up to 8. A
        // zero channel then gives NaN and others an infinity.
        const float scaled = colour[channel] * (256 / std::ldexp(1.0f, exponent - 128));
        // Casting NaN, infinity or an out-of-range float to a byte is undefined, hence the test
        // and the clamp before it. A channel of 1 at exponent 128 scales to 256 and is stored as
        // 255.
        pixel[channel] = std::isfinite(scaled) ? static_cast<uint8_t>(std::clamp(scaled, 0.0f, 255.0f)) : 0;
    }
    return pixel;
}

TEST(HdrPixel, PacksKnownValues)
{
    EXPECT_THAT(HdrPackPixel(1, 0.5f, 0.25f), ElementsAre(255, 128, 64, 128));
    EXPECT_THAT(HdrPackPixel(3, 1, -9), ElementsAre(192, 64, 0, 130));
    EXPECT_THAT(HdrPackPixel(0, 0, 0), ElementsAre(0, 0, 0, 0));
    EXPECT_THAT(HdrPackPixel(NAN, 0.75f, 0), ElementsAre(0, 192, 0, 128));
    // Unpacking adds half a step to the mantissa, a step here being 2^(130 - 136) = 1/64. So 3,
    // packed as 192, comes back as 192.5/64, and a byte of 0 comes back as 0.5/64.
    EXPECT_THAT(HdrUnpackPixel(HdrPixel{192, 64, 0, 130}.data()), ElementsAre(192.5f / 64, 64.5f / 64, 0.5f / 64));
}

TEST(HdrPixel, PacksAsDefinedAroundEveryPowerOfTwo)
{
    std::vector<Colour> colours;
    // At -150 the power rounds to zero and at 128 it overflows to infinity, so their neighbours
    // take in the smallest subnormal and FLT_MAX.
    for (int power = -150; power <= 128; ++power)
    {
        const float exact = std::ldexp(1.0f, power);
        for (const float value : {std::nextafter(exact, 0.0f), exact, std::nextafter(exact, INFINITY), exact * 1.4f})
        {
            for (const Colour& colour : {Colour{value, value / 3, -value}, Colour{NAN, value / 200, value},
                                         Colour{-0.0f, value, INFINITY}, Colour{value / 5, -INFINITY, value / 300}})
            {
                ASSERT_EQ(HdrPackPixel(colour[0], colour[1], colour[2]), PackPlainly(colour)) << value;
                colours.push_back(colour);
            }
        }
    }
    colours.push_back({0, -0.0f, -1});
    colours.push_back({FLT_MAX, 1, 0});

    // Four at a time, each colour in every lane.
    for (size_t shift = 0; shift < 4; ++shift)
    {
        // The four shifts also give four consecutive lengths, so every remainder modulo 4 is left
        // over at the end of the array once.
        std::vector<HdrPixel> packed(colours.size() - shift);
        HdrPackPixels(colours[shift].data(), packed.size(), packed.data());
        for (size_t at = 0; at < packed.size(); ++at)
            ASSERT_EQ(packed[at], PackPlainly(colours[shift + at])) << at;
    }
}

TEST(HdrFloatToBGRE, PacksImagesAndSamplesAlike)
{
    Matrix floats = MakePicture(301, 250, PixelType::Bgr, Kind::F32);
    // The range ends at row 250, one past the last, and is right only while the rows touch. The
    // copy must therefore come before Realign puts padding between them.
    const std::vector<float> samples(floats.GetRow<float>(0), floats.GetRow<float>(250));
    floats.Realign(64, true);

    Matrix packed = Labelled(Matrix(), PixelType::Bgre);
    ASSERT_OK(HdrFloatToBGRE(floats, packed));
    EXPECT_LT(DistanceFromPicture(packed), 0.005f);

    std::vector<uint32_t> words(301 * 250);
    ASSERT_OK(HdrFloatToBGRE(samples, words));
    EXPECT_TRUE(std::string(reinterpret_cast<char*>(words.data()), 4 * words.size()) == PixelsOf(packed));

    words.assign(2, 7);
    // One whole pixel and a spare float: the spare is dropped and the second word keeps its 7. The
    // first word's bytes, lowest first, are 255, 128, 64, 128, as in PacksKnownValues.
    ASSERT_OK(HdrFloatToBGRE(std::vector{1.0f, 0.5f, 0.25f, 1.0f}, words));
    EXPECT_THAT(words, ElementsAre(0x804080FF, 7));
    EXPECT_FAILS_WITH(HdrFloatToBGRE(samples, words), "Target image is too small");
    EXPECT_FAILS_WITH(HdrFloatToBGRE(std::vector<float>(), words), "Source image is empty");
    EXPECT_FAILS_WITH(HdrFloatToBGRE(Matrix(), packed), "Source image is empty");
    EXPECT_FAILS_WITH(HdrFloatToBGRE(MakePicture(2, 2), packed), "Source image is not a float image");
    EXPECT_FAILS_WITH(HdrFloatToBGRE(Filled(TypeInfo::Of<float>(), 2, 2), packed),
                      "Source image is not the correct type");
}

TEST(ResizeImage, InterpolatesAndKeepsTheMetadata)
{
    Matrix image = Labelled(Filled(TypeInfo::Of<uint8_t>(), 2, 1), PixelType::Grey);
    image.GetRow(0)[1] = 100;
    // Source and target are the same matrix. The four new pixel centres fall at -0.25, 0.25, 0.75
    // and 1.25 in source pixels; the outer two are held at the edges, which gives 0, 25, 75, 100.
    ASSERT_OK(ResizeImage(image, 4, image));
    EXPECT_EQ(SizeOf(image), Size(4, 4));
    EXPECT_EQ(PixelsOf(image).substr(12), std::string({0, 25, 75, 100}));
    EXPECT_EQ(PixelTypeOf(image), PixelType::Grey);

    const Matrix picture = MakePicture(64, 32, PixelType::Rgb, Kind::F32);
    // Should the copy share its pixels with the picture, a result written in place would spoil the
    // source, so the picture is compared with a fresh one afterwards.
    Matrix sharer = picture;
    ASSERT_OK(ResizeImage(picture, 16, sharer));
    EXPECT_LT(DistanceFromPicture(sharer), 1e-5f);
    EXPECT_EQ(PixelsOf(picture), PixelsOf(MakePicture(64, 32, PixelType::Rgb, Kind::F32)));

    // Unsigned 32-bit has no OpenCV type, as the mapping test below shows, and its message differs
    // from that for signed 32-bit.
    EXPECT_FAILS_WITH(ResizeImage(Filled(TypeInfo::Of<uint32_t>(), 4, 4), 3, image), "Failed to resize Image.");
    EXPECT_FAILS_WITH(ResizeImage(Filled(TypeInfo::Of<int32_t>(), 4, 4), 3, image), "Failed to resize cubemap");
    EXPECT_FALSE(ResizeImage(Matrix(), 3, image).IsOk());
    EXPECT_FALSE(ResizeImage(picture, 0, image).IsOk());
}

TEST(ResizeSharedExponentImage, AgreesWithResizingTheUnpackedValues)
{
    const Matrix packed = Labelled(Filled(TypeInfo::Of<uint8_t>(4), 48, 30), PixelType::Rgbe);
    std::mt19937 random(1);
    std::lognormal_distribution<float> light(0, 2);
    // Fills the whole image through the pointer to row 0, which needs rows without padding.
    std::generate_n(packed.GetRow<HdrPixel>(0), 48 * 30,
                    [&] { return HdrPackPixel(light(random), light(random), light(random)); });
    Matrix floats;
    ASSERT_OK(HdrBGREToFloat(packed, floats));

    for (const uint64_t size : {1, 17, 24, 100})
    {
        Matrix resized, expected;
        ASSERT_OK(ResizeSharedExponentImage(packed, size, resized));
        ASSERT_OK(ResizeImage(floats, size, expected));
        ASSERT_EQ(SizeOf(resized), Size(size, size));
        for (uint64_t at = 0; at < size * size; ++at)
        {
            // The largest channel's mantissa is about 128 or more, so a step is at most about
            // 1/128 of that channel and the rounding error half of it, 1/256. The allowance of
            // 1/200 lies just above, and the smaller channels share it because they share the
            // exponent.
            const Colour want = ColourAt(expected, at / size, at % size);
            ASSERT_THAT(ColourAt(resized, at / size, at % size),
                        testing::Pointwise(testing::FloatNear(std::max({want[0], want[1], want[2]}) / 200), want));
        }
    }
    EXPECT_FAILS_WITH(ResizeSharedExponentImage(floats, 4, floats), "Failed to resize Image.");
}

TEST(ResizeSharedExponentImage, BlendsFourPixelsAtATimeToTheBytesOfOneAtATime)
{
    std::mt19937 random(7);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::uniform_real_distribution<float> fraction(0, 1);
    struct Pixels
    {
        int lowestExponent, highestExponent, highestMantissa;
    };
    // Exponents of any size; only those whose steps are normal floats; those whose blends leave the normal floats;
    // and the smallest of all, whose blends are so small that they take a branch of their own.
    for (const auto& [lowest, highest, mantissas] :
         {Pixels{0, 255, 255}, Pixels{10, 255, 255}, Pixels{10, 24, 255}, Pixels{10, 11, 1}})
        for (int trial = 0; trial < 300; ++trial)
        {
            const auto mantissa = [&] { return static_cast<uint8_t>(pick(0, mantissas)); };
            std::vector<HdrPixel> above(97), below(97);
            for (std::vector<HdrPixel>* row : {&above, &below})
                for (HdrPixel& pixel : *row)
                    pixel = {mantissa(), mantissa(), mantissa(), static_cast<uint8_t>(pick(lowest, highest))};
            const float nearlyOne = std::nextafter(1.0f, 0.0f);
            const auto weight = [&] {
                // Weights stay below 1. The tiny 1e-30 pushes products of small steps towards or
                // below the smallest normal float.
                const float chosen[] = {0, 0.5f, nearlyOne, 1e-30f, fraction(random)};
                return chosen[pick(0, 4)];
            };
            // Up to 41 columns, so empty rows and lengths that are no multiple of four occur. The
            // two neighbours are drawn independently and need be neither adjacent nor in order.
            std::vector<Neighbours> columns(pick(0, 41));
            for (Neighbours& column : columns)
                column = {static_cast<uint64_t>(pick(0, 96)), static_cast<uint64_t>(pick(0, 96)), weight()};

            const float down = weight();
            std::vector<HdrPixel> plainly(columns.size()), fast(columns.size());
            BlendRowPlainly(above.data(), below.data(), down, columns, plainly.data());
            BlendRow(above.data(), below.data(), down, columns, fast.data());
            ASSERT_EQ(fast, plainly) << "exponents " << lowest << " to " << highest << ", trial " << trial;
        }
}

TEST(MatrixTypeToOpenCvMatType, MapsKindsAndChannels)
{
    // A marker that must survive: the empty type succeeds without writing a result, and the
    // refused kinds leave it alone too.
    int32_t type = -7;
    EXPECT_OK(MatrixTypeToOpenCvMatType(TypeInfo(), type));
    for (const int32_t kind : {Kind::Str, Kind::Bool, Kind::U32, Kind::U64, Kind::I64})
        EXPECT_FAILS_WITH(MatrixTypeToOpenCvMatType(TypeInfo(kind, 1, 1), type), "No OpenCV Mat type availble");
    EXPECT_EQ(type, -7);
    EXPECT_OK(MatrixTypeToOpenCvMatType(TypeInfo::Of<float>(3), type));
    // OpenCV's CV_32FC3: depth 5 plus (3 - 1) * 8.
    EXPECT_EQ(type, 21);
}

TEST(PanoToCubemap, SamplesThePixelInEachDirection)
{
    // Every pixel holds its own row and column.
    using Position = std::array<uint16_t, 2>;
    const Matrix panorama = Filled(TypeInfo::Of<uint16_t>(2), 512, 256);
    for (uint16_t row = 0; row < 256; ++row)
    {
        for (uint16_t col = 0; col < 512; ++col)
            panorama.GetRow<Position>(row)[col] = {row, col};
    }
    Cubemap cube;
    ASSERT_OK(PanoToCubemap(panorama, 128, cube));
    const auto sampled = [&](int face, int row, int col) { return cube.GetFace(face).GetRow<Position>(row)[col]; };

    // With faces a quarter of the panorama's width, face 0 looks at its middle, where rows 127 and
    // 128 and columns 255 and 256 meet.
    EXPECT_THAT(sampled(0, 64, 64), ElementsAre(128, 256));
    EXPECT_THAT(sampled(0, 63, 63), ElementsAre(127, 255));
    // Face 1 looks backwards, across the seam where column 511 meets column 0.
    EXPECT_THAT(sampled(1, 64, 64), ElementsAre(128, 0));
    EXPECT_THAT(sampled(1, 64, 63), ElementsAre(128, 511));
    EXPECT_THAT(sampled(2, 64, 64), ElementsAre(128, 128));
    EXPECT_THAT(sampled(3, 64, 64), ElementsAre(128, 384));
    // This pixel's centre lies half a pixel off the pole both ways, so its direction is 45 degrees
    // round from the middle: column 256 + 64.
    EXPECT_THAT(sampled(4, 64, 64), ElementsAre(0, 320));
    // The edge shared with face 0 lies 45 degrees below the horizon: row 128 + 64.
    EXPECT_THAT(sampled(5, 0, 64), ElementsAre(192, 256));

    // The cube still holds faces of 128, and existing faces must fit the size asked for.
    EXPECT_FAILS_WITH(PanoToCubemap(panorama, 4, cube), "Type/dimension mismatch in provided faces.");
}

TEST(PanoToCubemap, ReversesColourBytesAndZeroesWhatItCannotSample)
{
    Cubemap cube;
    ASSERT_OK(PanoToCubemap(MakePicture(256, 128, PixelType::Bgr), 32, cube));
    EXPECT_LT(DistanceFromPicture(cube.GetFace(0)), 0.01f) << "the face ahead shows the middle, as RGB";

    Cubemap partial;
    // A full turn of 64 columns calls for 32 rows, so these 16 end at the horizon. The lower half
    // of face 0 and the whole of face 5 find no pixel and become zero.
    ASSERT_OK(PanoToCubemap(Filled(TypeInfo::Of<uint8_t>(), 64, 16, 'x'), 4, partial));
    EXPECT_EQ(PixelsOf(partial.GetFace(0)), std::string(8, 'x') + std::string(8, 0));
    EXPECT_EQ(PixelsOf(partial.GetFace(5)), std::string(16, 0));
}

} // namespace
} // namespace Tav::ImageIO
