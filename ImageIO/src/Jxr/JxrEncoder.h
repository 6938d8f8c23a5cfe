#pragma once

#include "Codecs.h"

namespace Tav::ImageIO {

/// JPEG XR. Integer pixels leave out the finest detail band, so that even quality 1 is not lossless for them.
class JxrEncoder : public IfcImageEncoder
{
public:
    Status Encode(const PropertyContainer& options, const Matrix& image, Array& out, uint64_t reserve) override;

private:
    float m_quality = 1; // Carried from one image to the next, unless the options give another.
};

} // namespace Tav::ImageIO
