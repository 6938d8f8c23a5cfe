#pragma once

#if defined(__SSE2__)
#include "ImageIO/Hdr.h"

#include <emmintrin.h>

#include <cfloat>

// Shared-exponent pixels four at a time, a pixel to a lane, with the operations of the one-pixel forms in `Hdr.h`, in
// the same order and precision, so that each lane's bytes are theirs.
namespace Tav::ImageIO::HdrLanes {

/// The channels of four pixels, a vector each.
struct Channels
{
    __m128 values[3];
};

/// `HdrPackPixel` of each lane, its branches for small, negative and missing values included.
inline __m128i Pack(const Channels& colour)
{
    // std::max(a, b) is (a < b ? b : a), and _mm_max_ps(b, a) is (b > a ? b : a): the same for NaN and for zeros too.
    __m128 largest = _mm_max_ps(colour.values[0], _mm_setzero_ps());
    largest = _mm_max_ps(colour.values[1], largest);
    largest = _mm_max_ps(colour.values[2], largest);

    // The largest is at most infinity, so the exponent is at most 256 and the upper half of each lane is zero: a
    // minimum of the halves is one of the lanes.
    const __m128i rounded = _mm_srli_epi32(_mm_add_epi32(_mm_castps_si128(largest), _mm_set1_epi32(0x7FFFFF)), 23);
    const __m128i exponent = _mm_min_epi16(_mm_add_epi32(rounded, _mm_set1_epi32(1)), _mm_set1_epi32(255));
    const __m128i small = _mm_castps_si128(_mm_cmple_ps(largest, _mm_set1_ps(HdrExponentTable[1])));
    const __m128i smallExponent =
        _mm_and_si128(_mm_castps_si128(_mm_cmpgt_ps(largest, _mm_set1_ps(HdrExponentTable[0]))), _mm_set1_epi32(1));
    const __m128i noMantissas = _mm_or_si128(small, _mm_cmplt_epi32(exponent, _mm_set1_epi32(9)));

    // 256 / 2^(exponent - 128), whose exponent field is 263 - exponent; meaningless where there are no mantissas.
    const __m128 scale = _mm_castsi128_ps(_mm_slli_epi32(_mm_sub_epi32(_mm_set1_epi32(263), exponent), 23));
    __m128i pixels =
        _mm_slli_epi32(_mm_or_si128(_mm_and_si128(small, smallExponent), _mm_andnot_si128(small, exponent)), 24);
    for (int channel = 0; channel < 3; ++channel)
    {
        const __m128 scaled = _mm_mul_ps(colour.values[channel], scale);
        const __m128 kept =
            _mm_and_ps(_mm_cmpgt_ps(scaled, _mm_setzero_ps()), _mm_cmple_ps(scaled, _mm_set1_ps(FLT_MAX)));
        const __m128i mantissa = _mm_cvttps_epi32(_mm_and_ps(_mm_min_ps(scaled, _mm_set1_ps(255)), kept));
        pixels = _mm_or_si128(pixels,
                              _mm_sll_epi32(_mm_andnot_si128(noMantissas, mantissa), _mm_cvtsi32_si128(8 * channel)));
    }
    return pixels;
}

} // namespace Tav::ImageIO::HdrLanes

#endif
