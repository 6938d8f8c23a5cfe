#include "Helpers.h"

#include "ImageIO/Hdr.h"

#include <opencv2/imgcodecs.hpp>

namespace Tav::ImageIO {
namespace {

TEST(HdrFile, IsReadToTheValuesThatOpenCvWouldGive)
{
    // Noise over many exponents, and black and flat stretches for the runs.
    cv::Mat values(20, 300, CV_32FC3);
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
        EXPECT_FALSE(HdrFileToBGRE(OpenFile(bytes.substr(0, bytes.size() - 1)).handle, direct).IsOk());
    }
}

} // namespace
} // namespace Tav::ImageIO
