#pragma once

#include <CoreUtils/Matrix.h>

#include <span>

/// The Radiance HDR format, as far as OpenCV's codec for it needs help.
namespace Tav::ImageIO::Radiance {

/// Whether the bytes are a whole picture that OpenCV will read to its end. When it gives up on one, it never closes
/// the file that it was reading from.
bool IsComplete(std::span<const uint8_t> bytes);

/// Writes RGBE or BGRE pixels to the very bytes that OpenCV makes of their unpacked values, followed by `reserve`
/// more. Its way leads through two float copies of the image and a temporary file. False when `out` has no room.
bool WriteSharedExponentImage(const Matrix& image, int32_t pixelType, Array& out, uint64_t reserve);

} // namespace Tav::ImageIO::Radiance
