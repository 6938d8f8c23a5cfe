/*
 * Converts between three floats a pixel and four-byte shared-exponent pixels, for matrices, spans
 * and Radiance files. The matrix and span forms both pack through HdrPackPixels, so equal samples
 * give equal bytes. The file form takes stored pixels from Radiance and repacks them with red and
 * blue exchanged.
 */
#include "ImageIO/Hdr.h"

#include "Bytes.h"
#include "HdrLanes.h"
#include "OpenCV/Radiance.h"
#include "PixelWork.h"

#include <algorithm>

namespace Tav::ImageIO {

namespace {

constexpr const char* EmptySource = "Source image is empty";
constexpr const char* WrongType = "Source image is not the correct type";

/// What unpacking a stored pixel and packing its values again gives, red and blue exchanged. A pixel whose largest
/// mantissa is above 128 and whose exponent is not near the bottom of the range keeps its mantissas and exponent, as
/// a check of every such pixel found; the others take the long way.
HdrPixel Repacked(const HdrPixel& rgbe)
{
    // {200, 100, 50, 130} becomes {50, 100, 200, 130} with no float arithmetic, while {100, 50,
    // 20, 130} is unpacked and packed again, as no mantissa is above 128.
    if (std::max({rgbe[0], rgbe[1], rgbe[2]}) > 128 && rgbe[3] >= 32)
        return {rgbe[2], rgbe[1], rgbe[0], rgbe[3]};
    const auto [blue, green, red] = Radiance::ToBgr(rgbe);
    return HdrPackPixel(blue, green, red);
}

} // namespace

void HdrPackPixels(const float* samples, uint64_t count, HdrPixel* pixels)
{
    // Shared by both loops: of 10 pixels the lanes take the first 8 and the plain loop the last 2.
    // Without SSE2 the plain loop takes all 10.
    uint64_t pixel = 0;
#if defined(__SSE2__)
    for (; pixel + 4 <= count; pixel += 4)
    {
        const float* at = samples + 3 * pixel;
        // Gathers one channel from four pixels into each vector, in memory order, so that lane 0
        // is the first pixel.
        const HdrLanes::Channels colour = {{_mm_setr_ps(at[0], at[3], at[6], at[9]),
                                            _mm_setr_ps(at[1], at[4], at[7], at[10]),
                                            _mm_setr_ps(at[2], at[5], at[8], at[11])}};
        // An unaligned store, because the pixels need not begin on a 16-byte boundary.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + pixel), HdrLanes::Pack(colour));
    }
#endif
    for (; pixel < count; ++pixel)
        pixels[pixel] = HdrPackPixel(samples[3 * pixel], samples[3 * pixel + 1], samples[3 * pixel + 2]);
}

Status HdrFloatToBGRE(const Matrix& source, Matrix& target)
{
    if (source.GetSizeInBytes() == 0)
        return TAV_FAILURE(EmptySource);
    if (source.GetTypeSpec().GetKind() != Kind::F32)
        return TAV_FAILURE("Source image is not a float image");
    if (source.GetTypeSpec() != TypeInfo::Of<float>(3))
        return TAV_FAILURE(WrongType);

    const Matrix input = source; // The target may be the same object.
    TAV_TRY(PrepareTarget(input, TypeInfo::Of<uint8_t>(4), input.GetNumRows(), input.GetNumCols(), target));
    ForEachRow(input, [&](uint64_t row) {
        HdrPackPixels(input.GetRow<float>(row), input.GetNumCols(), target.GetRow<HdrPixel>(row));
    });
    return TAV_SUCCESS();
}

Status HdrFloatToBGRE(std::span<const float> source, std::span<uint32_t> target)
{
    // Each u32 holds one pixel, its first channel in the lowest byte on the little-endian hosts
    // that Bytes.h demands.
    return HdrFloatToBGRE(source, std::span(reinterpret_cast<uint8_t*>(target.data()), target.size_bytes()));
}

Status HdrFloatToBGRE(std::span<const float> source, std::span<uint8_t> target)
{
    if (source.empty())
        return TAV_FAILURE(EmptySource);
    // Whole pixels only: 10 floats count as 3 pixels, which need 12 bytes of target.
    const uint64_t count = source.size() / 3;
    if (target.size() / sizeof(HdrPixel) < count)
        return TAV_FAILURE("Target image is too small");

    // Runs are counted in pixels, so pixel 100 reads from float 300 and writes at byte 400.
    ForEachRun(count, 1, [&](uint64_t first, uint64_t end) {
        HdrPackPixels(&source[3 * first], end - first, reinterpret_cast<HdrPixel*>(&target[sizeof(HdrPixel) * first]));
    });
    return TAV_SUCCESS();
}

Status HdrFileToBGRE(const DataAccessHandle& source, Matrix& target)
{
    Array bytes;
    // ReadPlainRgbe is tried on the source itself first, and the whole file is loaded for ReadRgbe
    // only when that refuses. An invalid handle fails before it is used.
    if (!source.IsValid() ||
        (!Radiance::ReadPlainRgbe(*source.Get(), target) &&
         (!ReadBytes(*source.Get(), {0, source->GetSize()}, bytes) || !Radiance::ReadRgbe(BytesOf(bytes), target))))
        return TAV_FAILURE("Source is not a Radiance picture");

    ForEachRow(target, [&](uint64_t row) {
        // Both forms take four bytes, so a pixel is replaced where it lies.
        for (HdrPixel& pixel : std::span(target.GetRow<HdrPixel>(row), target.GetNumCols()))
            pixel = Repacked(pixel);
    });
    return TAV_SUCCESS();
}

Status HdrBGREToFloat(const Matrix& source, Matrix& target)
{
    if (source.IsEmpty())
        return TAV_FAILURE(EmptySource);
    if (source.GetTypeSpec() != TypeInfo::Of<uint8_t>(4))
        return TAV_FAILURE(WrongType);

    // Holds the source's pixels while the target is prepared, as the two may be the same object.
    const Matrix input = source;
    TAV_TRY(PrepareTarget(input, TypeInfo::Of<float>(3), input.GetNumRows(), input.GetNumCols(), target));
    ForEachRow(input, [&](uint64_t row) {
        const auto* pixels = input.GetRow<HdrPixel>(row);
        std::transform(pixels, pixels + input.GetNumCols(), target.GetRow<std::array<float, 3>>(row),
                       [](const HdrPixel& pixel) { return HdrUnpackPixel(pixel.data()); });
    });
    return TAV_SUCCESS();
}

} // namespace Tav::ImageIO
