#pragma once

#include <CoreUtils/Matrix.h>

namespace Tav::ImageIO {

/// Turns a decoded JPEG XR image, whose pixels are its own and laid out as `pixelType`, into the type and layout
/// that were asked for. False when there is no such conversion.
bool ConvertDecodedPixels(Matrix& image, int32_t pixelType, const TypeInfo& wantedType, int32_t wantedPixelType);

} // namespace Tav::ImageIO
