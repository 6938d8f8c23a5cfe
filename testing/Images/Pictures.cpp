/*
 * Paints four-colour test pictures in several layouts and sample kinds, and measures how far an
 * image is from them. Painting takes a colour from RGB through Shade and Reorder to the stored
 * samples; ColourAt goes the way back to RGB. DistanceFromPicture shades the same Quarters as
 * MakePicture, so it must be given the brightness that the picture was painted with.
 */
#include "Images/Pictures.h"

#include <ImageIO/Hdr.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Testing {

using namespace Tav;
using namespace Tav::ImageIO;

namespace {

/// By half of the rows and half of the columns.
constexpr Colour Quarters[2][2] = {{{0.9f, 0.1f, 0.1f}, {0.1f, 0.8f, 0.1f}}, {{0.1f, 0.2f, 0.9f}, {0.3f, 0.3f, 0.3f}}};

// The weights of grey add up to 1, so a colour that is grey already keeps its value. Red (0.9,
// 0.1, 0.1) becomes 0.2691 + 0.0587 + 0.0114 = 0.3392 in all three channels before the brightness
// is applied.
Colour Shade(Colour colour, float brightness, bool grey)
{
    if (grey)
        colour.fill(0.299f * colour[0] + 0.587f * colour[1] + 0.114f * colour[2]);
    for (float& channel : colour)
        channel *= brightness;
    return colour;
}

/// From RGB to the order of a layout, or back.
Colour Reorder(Colour colour, int32_t pixelType)
{
    // A swap undoes itself, which is why one function serves both directions.
    if (pixelType == PixelType::Bgr || pixelType == PixelType::Bgra || pixelType == PixelType::Bgre)
        std::swap(colour[0], colour[2]);
    return colour;
}

// `index` counts samples, not pixels. Integer kinds need a value from 0 to 1, as the cast cannot
// hold anything beyond; 0.8 is stored as 204 in a byte.
void SetSample(const Matrix& image, uint64_t row, uint64_t index, float value)
{
    if (image.GetTypeSpec().GetKind() == Kind::F32)
        image.GetRow<float>(row)[index] = value;
    else if (image.GetTypeSpec().GetKind() == Kind::U16)
        image.GetRow<uint16_t>(row)[index] = static_cast<uint16_t>(std::lround(value * 65535));
    else
        image.GetRow(row)[index] = static_cast<uint8_t>(std::lround(value * 255));
}

float GetSample(const Matrix& image, uint64_t row, uint64_t index)
{
    if (image.GetTypeSpec().GetKind() == Kind::F32)
        return image.GetRow<float>(row)[index];
    if (image.GetTypeSpec().GetKind() == Kind::U16)
        return image.GetRow<uint16_t>(row)[index] / 65535.0f;
    return image.GetRow(row)[index] / 255.0f;
}

void Require(const Status& status)
{
    if (!status.IsOk())
        throw std::runtime_error(status.GetMessage());
}

} // namespace

Matrix MakePicture(uint64_t cols, uint64_t rows, int32_t pixelType, int32_t kind, float brightness)
{
    const uint8_t channels = PixelTypeChannelCount(pixelType);
    Matrix image;
    Require(image.SetCapacity(TypeInfo(kind, channels, 1), rows, cols));
    for (uint64_t row = 0; row < rows; ++row)
    {
        for (uint64_t col = 0; col < cols; ++col)
        {
            // Integer division picks the quarter: of 5 rows, 0 to 2 give index 0 and 3 to 4 give
            // index 1.
            const Colour colour =
                Reorder(Shade(Quarters[2 * row / rows][2 * col / cols], brightness, channels == 1), pixelType);
            if (IsSharedExponent(pixelType))
            {
                image.GetRow<HdrPixel>(row)[col] = HdrPackPixel(colour[0], colour[1], colour[2]);
                continue;
            }
            // Alpha starts at 1 and stays above 0.5: the last of 16 columns gets 1 - 0.5 * 15 / 16
            // = 0.53125.
            for (uint8_t channel = 0; channel < channels; ++channel)
                SetSample(image, row, col * channels + channel, channel < 3 ? colour[channel] : 1 - 0.5f * col / cols);
        }
    }
    return image;
}

Cubemap MakeCubemap(uint64_t faceSize, int32_t pixelType, int32_t kind)
{
    Cubemap cube;
    for (int face = 0; face < Cubemap::FaceCount; ++face)
        Require(cube.SetFace(MakePicture(faceSize, faceSize, pixelType, kind, FaceBrightness(face)), face));
    return cube;
}

Colour ColourAt(const Matrix& image, uint64_t row, uint64_t col)
{
    const int32_t pixelType = GetPixelTypeForEncoding({}, image);
    const uint64_t channels = image.GetNumChannels();
    if (IsSharedExponent(pixelType))
        return Reorder(HdrUnpackPixel(image.GetRow(row) + col * channels), pixelType);

    Colour colour;
    // The index stops at the last channel, so the one sample of a grey image fills all three.
    for (uint64_t channel = 0; channel < colour.size(); ++channel)
        colour[channel] = GetSample(image, row, col * channels + std::min(channel, channels - 1));
    return Reorder(colour, pixelType);
}

float DistanceFromPicture(const Matrix& image, float brightness)
{
    constexpr float Infinite = std::numeric_limits<float>::infinity();
    if (image.IsEmpty())
        return Infinite;

    float distance = 0;
    for (uint64_t quarter = 0; quarter < 4; ++quarter)
    {
        const uint64_t down = quarter / 2, across = quarter % 2;
        const Colour expected = Shade(Quarters[down][across], brightness, image.GetNumChannels() == 1);
        const Colour found =
            ColourAt(image, (2 * down + 1) * image.GetNumRows() / 4, (2 * across + 1) * image.GetNumCols() / 4);
        // std::max would drop a NaN, as comparisons with it are false, so a NaN is turned into
        // infinity, which later channels cannot lower.
        for (size_t channel = 0; channel < found.size(); ++channel)
            distance = std::isnan(found[channel]) ? Infinite
                                                  : std::max(distance, std::abs(found[channel] - expected[channel]));
    }
    return distance;
}

} // namespace Testing
