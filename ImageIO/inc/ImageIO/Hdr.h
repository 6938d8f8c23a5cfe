#pragma once

#include <CoreUtils/IfcDataAccess.h>
#include <CoreUtils/Matrix.h>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <span>

namespace Tav::ImageIO {

/// Three mantissas and a shared exponent e. A mantissa m stands for (m + 0.5) * HdrExponentTable[e] / 256.
using HdrPixel = std::array<uint8_t, 4>;

/// Entry i is 2^(i - 128).
inline constexpr std::array<float, 256> HdrExponentTable = [] {
    std::array<float, 256> table{};
    table[128] = 1;
    for (size_t i = 128; i > 0; --i)
        table[i - 1] = table[i] / 2;
    for (size_t i = 129; i < table.size(); ++i)
        table[i] = table[i - 1] * 2;
    return table;
}();

/// Keeps the order of the channels. A channel that is negative or not finite becomes 0.
inline HdrPixel HdrPackPixel(float c0, float c1, float c2)
{
    const float largest = std::max(std::max(std::max(0.0f, c0), c1), c2);
    if (largest <= HdrExponentTable[1])
        return {0, 0, 0, largest > HdrExponentTable[0]};

    // The smallest power of two that is not below `largest`: any fraction bit carries into the exponent field.
    const uint32_t exponent = std::min(((std::bit_cast<uint32_t>(largest) + 0x7FFFFF) >> 23) + 1, 255u);
    if (exponent <= 8) // The scale would be infinite.
        return {0, 0, 0, static_cast<uint8_t>(exponent)};

    const float scale = HdrExponentTable[264 - exponent]; // 256 / HdrExponentTable[exponent]
    const auto mantissa = [scale](float channel) {
        const float scaled = channel * scale;
        return static_cast<uint8_t>(scaled > 0 && scaled <= std::numeric_limits<float>::max() ? std::min(scaled, 255.0f)
                                                                                              : 0);
    };
    return {mantissa(c0), mantissa(c1), mantissa(c2), static_cast<uint8_t>(exponent)};
}

/// `HdrPackPixel` of each of `count` pixels of three floats, four at a time where the processor has SSE2.
void HdrPackPixels(const float* samples, uint64_t count, HdrPixel* pixels);

/// The three values of the four bytes at `pixel`, in the order of its mantissas.
inline std::array<float, 3> HdrUnpackPixel(const uint8_t* pixel)
{
    const float step = HdrExponentTable[pixel[3]] / 256;
    return {(pixel[0] + 0.5f) * step, (pixel[1] + 0.5f) * step, (pixel[2] + 0.5f) * step};
}

/// Packs an f32 x 3 image into u8 x 4, keeping the order of the channels. The target's metadata is left alone.
Status HdrFloatToBGRE(const Matrix& source, Matrix& target);

/// Packs every complete triple of samples into a target that is already large enough: one u32, or four bytes, each.
Status HdrFloatToBGRE(std::span<const float> source, std::span<uint32_t> target);
Status HdrFloatToBGRE(std::span<const float> source, std::span<uint8_t> target);

/// What `Reader` and then the first form make of a Radiance file, without the float images in between, which are
/// three times as large. The target gets no metadata.
Status HdrFileToBGRE(const DataAccessHandle& source, Matrix& target);

/// The reverse of the first form: u8 x 4 to f32 x 3.
Status HdrBGREToFloat(const Matrix& source, Matrix& target);

} // namespace Tav::ImageIO
