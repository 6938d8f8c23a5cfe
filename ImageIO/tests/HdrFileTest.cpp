/*
 * Checks the reading of Radiance files against OpenCV's values. The same bytes go two ways,
 * decoded to floats and then packed, or straight from the file to packed pixels, and both must
 * give identical bytes. The inputs are noise with flat stretches, a table of exponents and
 * mantissas, and headers of several lengths.
 */
#include "Helpers.h"

#include "ImageIO/Hdr.h"

#include <opencv2/imgcodecs.hpp>

namespace Tav::ImageIO {
namespace {

TEST(HdrFile, IsReadToTheValuesThatOpenCvWouldGive)
{
    // Noise over many exponents, and black and flat stretches for the runs.
    cv::Mat values(20, 300, CV_32FC3);
    // Powers from -12 to 12 give values from about 0.000006 to 163,000, spread evenly over the
    // exponents.
    cv::randu(values, -12, 12);
    cv::exp(values, values);
    values.colRange(10, 200).rowRange(0, 5) = cv::Scalar(0, 0, 0);
    values.colRange(10, 200).rowRange(5, 10) = cv::Scalar(0.5, 0.25, 2);

    for (const int withRuns : {0, 1})
    {
        std::vector<uint8_t> encoded;
        ASSERT_TRUE(cv::imencode(".hdr", values, encoded, {withRuns}));
        const cv::Mat expected = cv::imdecode(encoded, cv::IMREAD_UNCHANGED);
        const std::string bytes(encoded.begin(), encoded.end());

        const Matrix floats = Decoded(bytes);
        EXPECT_TRUE(PixelsOf(floats) == std::string(expected.datastart, expected.dataend));

        Matrix packed, direct;
        ASSERT_OK(HdrFloatToBGRE(floats, packed));
        ASSERT_OK(HdrFileToBGRE(OpenFile(bytes).handle, direct));
        EXPECT_TRUE(PixelsOf(direct) == PixelsOf(packed));
        // A file that is one byte short must be refused, not filled up.
        EXPECT_FALSE(HdrFileToBGRE(OpenFile(bytes.substr(0, bytes.size() - 1)).handle, direct).IsOk());
    }
}

TEST(HdrFile, GivesEveryExponentAndMantissaTheValuesThatOpenCvReads)
{
    // Each exponent has a row, with largest mantissas on either side of a set top bit and smaller ones beside them.
    constexpr int Cols = 48;
    std::string bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 256 +X " + std::to_string(Cols) + "\n";
    // Six largest mantissas, four smaller ones and two orders make the 48 pixels of a row. Each
    // row starts with three zero mantissas, so none can pass for a run-length row, which starts
    // with the bytes 2, 2.
    for (int exponent = 0; exponent < 256; ++exponent)
        for (const int largest : {0, 1, 127, 128, 129, 255})
            for (const int smaller : {0, 1, 128, largest})
                for (const bool first : {true, false})
                {
                    // The limit keeps `largest` the greatest of the three mantissas, as its name
                    // says.
                    const int other = std::min(smaller, largest);
                    const char mantissas[] = {static_cast<char>(first ? largest : other),
                                              static_cast<char>(first ? other : largest), static_cast<char>(other / 2),
                                              static_cast<char>(exponent)};
                    bytes.append(mantissas, sizeof mantissas);
                }

    Matrix packed, direct;
    ASSERT_OK(HdrFloatToBGRE(Decoded(bytes), packed));
    ASSERT_OK(HdrFileToBGRE(OpenFile(bytes).handle, direct));
    ASSERT_EQ(direct.GetNumCols(), uint64_t{Cols});
    EXPECT_TRUE(PixelsOf(direct) == PixelsOf(packed));
}

TEST(HdrFile, IsReadWhateverItsHeaderHoldsBeforeThePixels)
{
    // Plain pixels are read from the file straight after a header of some size, and otherwise from a copy of it.
    std::string pixels;
    for (int pixel = 0; pixel < 2 * 16; ++pixel)
        pixels +=
            std::string{static_cast<char>(200 - pixel), static_cast<char>(pixel), 2, static_cast<char>(120 + pixel)};
    const auto picture = [&](const std::string& comments, const std::string& body) {
        return "#?RADIANCE\n" + comments + "FORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 16\n" + body;
    };
    std::string comments;
    // Each comment line has 103 bytes, so 680 of them make a header of a little over 70,000 bytes.
    while (comments.size() < 70'000)
        comments += "# " + std::string(100, 'c') + "\n";

    Matrix expected;
    ASSERT_OK(HdrFloatToBGRE(Decoded(picture("", pixels)), expected));
    for (const std::string& header : {std::string(), std::string("# short\n"), comments})
    {
        Matrix direct;
        ASSERT_OK(HdrFileToBGRE(OpenFile(picture(header, pixels)).handle, direct)) << header.size();
        EXPECT_TRUE(PixelsOf(direct) == PixelsOf(expected)) << header.size();
        // Without its first byte the body is one byte too short and must be refused, whereas bytes
        // after the last pixel, as in the next check, do no harm.
        EXPECT_FALSE(HdrFileToBGRE(OpenFile(picture(header, pixels.substr(1))).handle, direct).IsOk());
        EXPECT_TRUE(HdrFileToBGRE(OpenFile(picture(header, pixels + "tail")).handle, direct).IsOk());
    }
}

} // namespace
} // namespace Tav::ImageIO
