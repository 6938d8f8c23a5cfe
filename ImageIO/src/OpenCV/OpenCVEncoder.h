#pragma once

#include "Codecs.h"

namespace cv {
class Mat;
}

namespace Tav::ImageIO {

/// Every image type but JPEG XR. What a format cannot store, OpenCV converts or refuses.
class OpenCVEncoder : public IfcImageEncoder
{
public:
    static constexpr const char* InvalidInput = "OpenCVEncoder: Failed to encode. Invalid input data.";

    Status Encode(const PropertyContainer& options, const Matrix& image, Array& out, uint64_t reserve) override;
};

namespace WriterPriv {

/// Encodes one level of a pyramid, which is already in OpenCV's channel order. WebP levels are lossless.
Status ConvertToArrayCV(const PropertyContainer& options, const cv::Mat& image, Array& out);

} // namespace WriterPriv

} // namespace Tav::ImageIO
