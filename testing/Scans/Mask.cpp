/*
 * Draws the mask in memory as an 8-bit grey image and encodes it as PNG.
 */
#include "Scans/Mask.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>

namespace Testing {

std::string EncodeMask(const PointFile& points)
{
    cv::Mat1b mask(points.faceSize, points.faceSize);
    // The mask has faceSize squared pixels, and there must be no more codes than that.
    std::transform(points.rangeCodes.begin(), points.rangeCodes.end(), mask.begin(),
                   [](uint32_t code) { return code != 0 ? 255 : 0; });
    std::vector<uint8_t> bytes;
    cv::imencode(".png", mask, bytes);
    return {bytes.begin(), bytes.end()};
}

} // namespace Testing
