#pragma once

#include "ImageIO/Options.h"

#include "Helper/Protocol.h"
#include "Jxrlib.h"

namespace Tav::ImageIO {

/// The most pixels that a JPEG XR image may have here.
inline constexpr uint64_t JxrMaxPixels = JxrHelper::MaxPixels;

/// The type and layout of the pixels of one of jxrlib's formats.
Status GetTavPixInfo(const PKPixelFormatGUID& format, TypeInfo& type, int32_t& pixelType);

/// The format that holds such pixels, or one for which `IsNone` holds. A kind that jxrlib lacks counts as u8.
PKPixelFormatGUID PixelFormatForType(int32_t elementKind, int32_t pixelType, uint32_t channels);

bool IsNone(const PKPixelFormatGUID& format);

/// What jxrlib knows about a format; all zero for one that it does not know.
PKPixelInfo LookUp(const PKPixelFormatGUID& format);

/// Whether such pixels have blue first although their format has red first.
bool IsStoredSwapped(int32_t elementKind, int32_t pixelType);

/// Exchanges the first and the third channel, in place.
void SwapRedAndBlue(const Matrix& image);

} // namespace Tav::ImageIO
