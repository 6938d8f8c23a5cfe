#pragma once

#include "ImageIO/Hdr.h"

#include <cstdint>
#include <span>

// One row of a bilinear resize of shared-exponent pixels, which are blended as the linear values they stand for and
// packed again. The resize of an HDR face's smaller copies spends most of its time here.
namespace Tav::ImageIO {

/// The two source pixels around a target pixel's centre, along one axis.
struct Neighbours
{
    uint64_t first;
    uint64_t second;
    float weightOfSecond;
};

/// Target pixel i blends the pixels `columns[i]` of `above` and of `below`, the latter by `weightOfBelow`.
void BlendRowPlainly(const HdrPixel* above, const HdrPixel* below, float weightOfBelow,
                     std::span<const Neighbours> columns, HdrPixel* target);

/// The same bytes, four target pixels at a time where the processor has SSE2. Four with a source pixel whose exponent
/// is below 10, where a mantissa's step is not a normal float, are left to `BlendRowPlainly`, and so are the last few.
void BlendRow(const HdrPixel* above, const HdrPixel* below, float weightOfBelow, std::span<const Neighbours> columns,
              HdrPixel* target);

} // namespace Tav::ImageIO
