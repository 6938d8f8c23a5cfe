#pragma once

#include "Jxrlib.h"

namespace Tav::ImageIO {

/// Sets the overlap, the chroma sampling and the quantisers for a quality from 0.001 to 1, as jxrlib's sample encoder
/// does. Gives the quality that was applied: the top of the range is stretched for 8-bit images.
float ApplyQuality(float quality, const PKPixelInfo& format, size_t width, CWMIStrCodecParam& parameters);

} // namespace Tav::ImageIO
