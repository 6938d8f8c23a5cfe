#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <span>

namespace Tav::ImageIO {

/// `cv::imdecode` for files that strangers upload: it does not end the process, open other files, leak files or
/// descriptors, or pass a cut-off JPEG as whole. Only the formats that we write are read, since OpenCV's other codecs
/// are not fit for uploads. Empty for bytes that cannot be decoded. Throws as OpenCV does.
cv::Mat GuardedDecode(std::span<const uint8_t> bytes, int flags);

} // namespace Tav::ImageIO
