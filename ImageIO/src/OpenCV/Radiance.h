#pragma once

#include "ImageIO/Hdr.h"

#include <CoreUtils/IfcDataAccess.h>

#include <span>

/// The Radiance HDR format, as far as OpenCV's codec for it needs help.
namespace Tav::ImageIO::Radiance {

bool HasSignature(std::span<const uint8_t> bytes);

/// Whether the bytes are a whole picture.
bool IsComplete(std::span<const uint8_t> bytes);

/// The pixels of a whole picture, as they are stored. OpenCV reads this format only from a file, so that a full disk
/// would look like a damaged picture.
bool ReadRgbe(std::span<const uint8_t> bytes, Matrix& out);

/// `ReadRgbe` of a whole picture whose pixels are all plain, straight from `source` into `out`, without a copy of the
/// file. False for any other picture, which `ReadRgbe` is left to read.
bool ReadPlainRgbe(IfcDataAccess& source, Matrix& out);

/// The values that OpenCV gives for a stored pixel. Unlike `HdrUnpackPixel`, it adds no half to the mantissas.
inline std::array<float, 3> ToBgr(const HdrPixel& rgbe)
{
    const float step = rgbe[3] == 0 ? 0 : HdrExponentTable[rgbe[3]] / 256;
    return {rgbe[2] * step, rgbe[1] * step, rgbe[0] * step};
}

/// Writes RGBE or BGRE pixels to the very bytes that OpenCV makes of their unpacked values, followed by `reserve`
/// more. Its way leads through two float copies of the image and a temporary file. False when `out` has no room.
bool WriteSharedExponentImage(const Matrix& image, int32_t pixelType, Array& out, uint64_t reserve);

} // namespace Tav::ImageIO::Radiance
