#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tav::ImageIO {

/// 8-bit pixels in memory: grey, or blue, green and red, or those and an alpha that a JPEG does not keep.
struct JpegPixels
{
    const uint8_t* data;
    uint32_t rows;
    uint32_t cols;
    int channels; ///< 1, 3 or 4
    size_t rowBytes;
    bool redFirst = false; ///< red, green and blue instead
};

/// The JPEG of the pixels at a quality from 0 to 100, with libjpeg's defaults for the rest. Empty when libjpeg fails;
/// throws std::bad_alloc when it runs out of memory.
///
/// OpenCV's JPEG encoder starts libjpeg before it has somewhere to return to from its errors, and a lack of memory at
/// that point ends the process.
std::vector<uint8_t> EncodeJpeg(const JpegPixels& pixels, int quality);

} // namespace Tav::ImageIO
