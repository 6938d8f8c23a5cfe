#pragma once

#include <CoreUtils/Cubemap.h>
#include <ImageIO/Options.h>

#include <array>

namespace Testing {

/// Red, green and blue from 0 to 1.
using Colour = std::array<float, 3>;

/// A picture that shows every flip, turn and swap of channels: the top left quarter is red, the top right green, the
/// bottom left blue and the bottom right dark grey. Alpha falls from left to right. It has no metadata.
///
/// `kind` is u8, u16 or f32, and `pixelType` any layout up to BGRE. `brightness` scales the colours.
Tav::Matrix MakePicture(uint64_t cols, uint64_t rows, int32_t pixelType = Tav::ImageIO::PixelType::Rgb,
                        int32_t kind = Tav::Kind::U8, float brightness = 1);

/// Six such pictures, face i with `FaceBrightness(i)`.
Tav::Cubemap MakeCubemap(uint64_t faceSize, int32_t pixelType = Tav::ImageIO::PixelType::Rgb,
                         int32_t kind = Tav::Kind::U8);

constexpr float FaceBrightness(int face)
{
    return 1 - 0.12f * face;
}

/// The colour of a pixel, in the layout that the image's metadata names or else the one its channel count implies.
Colour ColourAt(const Tav::Matrix& image, uint64_t row, uint64_t col);

/// How far the middles of the image's quarters are from those of `MakePicture`: the largest difference in any
/// channel. Lossy codecs stay below 0.05; a flip or a swap gives more than 0.2.
float DistanceFromPicture(const Tav::Matrix& image, float brightness = 1);

} // namespace Testing
