#include "SharedExponentRows.h"

#include <cfloat>

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>
#endif

namespace Tav::ImageIO {
namespace {

std::array<float, 3> Blend(const std::array<float, 3>& a, const std::array<float, 3>& b, float weightOfB)
{
    const float weightOfA = 1 - weightOfB;
    return {a[0] * weightOfA + b[0] * weightOfB, a[1] * weightOfA + b[1] * weightOfB,
            a[2] * weightOfA + b[2] * weightOfB};
}

std::array<float, 3> SampleRow(const HdrPixel* row, const Neighbours& at)
{
    return Blend(HdrUnpackPixel(row[at.first].data()), HdrUnpackPixel(row[at.second].data()), at.weightOfSecond);
}

#if defined(__SSE2__)

/// The channels of four pixels, a vector each.
struct Channels
{
    __m128 values[3];
};

/// The pixels `columns[0..3].*which` of `row`, a lane each.
__m128i Gather(const HdrPixel* row, const Neighbours* columns, uint64_t Neighbours::*which)
{
    const auto word = [&](int lane) {
        int32_t pixel = 0;
        std::memcpy(&pixel, row[columns[lane].*which].data(), sizeof pixel);
        return pixel;
    };
    return _mm_setr_epi32(word(0), word(1), word(2), word(3));
}

template <int Channel>
__m128 Mantissa(__m128i pixels, __m128 step)
{
    const __m128i byte = _mm_and_si128(_mm_srli_epi32(pixels, 8 * Channel), _mm_set1_epi32(0xFF));
    return _mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(byte), _mm_set1_ps(0.5f)), step);
}

/// What `HdrUnpackPixel` gives for exponents from 10 on: their step, 2^(e - 136), is a normal float with the exponent
/// field e - 9.
Channels Unpack(__m128i pixels)
{
    const __m128i field = _mm_sub_epi32(_mm_srli_epi32(pixels, 24), _mm_set1_epi32(9));
    const __m128 step = _mm_castsi128_ps(_mm_slli_epi32(field, 23));
    return {{Mantissa<0>(pixels, step), Mantissa<1>(pixels, step), Mantissa<2>(pixels, step)}};
}

bool AllUnpackNormally(const __m128i (&pixels)[4])
{
    __m128i small = _mm_setzero_si128();
    for (const __m128i& four : pixels)
        small = _mm_or_si128(small, _mm_cmplt_epi32(_mm_srli_epi32(four, 24), _mm_set1_epi32(10)));
    return _mm_movemask_epi8(small) == 0;
}

Channels Blend(const Channels& a, const Channels& b, __m128 weightOfB)
{
    const __m128 weightOfA = _mm_sub_ps(_mm_set1_ps(1), weightOfB);
    Channels blended;
    for (int channel = 0; channel < 3; ++channel)
        blended.values[channel] =
            _mm_add_ps(_mm_mul_ps(a.values[channel], weightOfA), _mm_mul_ps(b.values[channel], weightOfB));
    return blended;
}

template <int Channel>
__m128i PackedMantissa(const Channels& colour, __m128 scale)
{
    const __m128 scaled = _mm_mul_ps(colour.values[Channel], scale);
    const __m128 finite =
        _mm_and_ps(_mm_cmpgt_ps(scaled, _mm_setzero_ps()), _mm_cmple_ps(scaled, _mm_set1_ps(FLT_MAX)));
    const __m128i mantissa = _mm_cvttps_epi32(_mm_and_ps(_mm_min_ps(scaled, _mm_set1_ps(255)), finite));
    return _mm_slli_epi32(mantissa, 8 * Channel);
}

/// `HdrPackPixel` of each lane, unless one lane's largest value is so small that it takes one of its branches: all
/// those have an exponent below 9. Blends of positive normal values are positive or zero, and finite, so the order of
/// the comparisons in the largest makes no difference.
bool Pack(const Channels& colour, __m128i& pixels)
{
    const __m128 largest = _mm_max_ps(_mm_max_ps(colour.values[0], colour.values[1]), colour.values[2]);
    const __m128i rounded = _mm_srli_epi32(_mm_add_epi32(_mm_castps_si128(largest), _mm_set1_epi32(0x7FFFFF)), 23);
    // At most 256, so the upper halves of the lanes are zero and a minimum of halves is one of lanes.
    const __m128i exponent = _mm_min_epi16(_mm_add_epi32(rounded, _mm_set1_epi32(1)), _mm_set1_epi32(255));
    if (_mm_movemask_epi8(_mm_cmplt_epi32(exponent, _mm_set1_epi32(9))) != 0)
        return false;

    // 256 / 2^(exponent - 128), whose exponent field is 263 - exponent.
    const __m128 scale = _mm_castsi128_ps(_mm_slli_epi32(_mm_sub_epi32(_mm_set1_epi32(263), exponent), 23));
    pixels = _mm_or_si128(_mm_or_si128(PackedMantissa<0>(colour, scale), PackedMantissa<1>(colour, scale)),
                          _mm_or_si128(PackedMantissa<2>(colour, scale), _mm_slli_epi32(exponent, 24)));
    return true;
}

#endif

} // namespace

void BlendRowPlainly(const HdrPixel* above, const HdrPixel* below, float weightOfBelow,
                     std::span<const Neighbours> columns, HdrPixel* target)
{
    for (const Neighbours& column : columns)
    {
        const std::array<float, 3> value = Blend(SampleRow(above, column), SampleRow(below, column), weightOfBelow);
        *target++ = HdrPackPixel(value[0], value[1], value[2]);
    }
}

void BlendRow(const HdrPixel* above, const HdrPixel* below, float weightOfBelow, std::span<const Neighbours> columns,
              HdrPixel* target)
{
    size_t column = 0;
#if defined(__SSE2__)
    const __m128 down = _mm_set1_ps(weightOfBelow);
    for (; column + 4 <= columns.size(); column += 4)
    {
        const Neighbours* four = columns.data() + column;
        const __m128i sources[4] = {Gather(above, four, &Neighbours::first), Gather(above, four, &Neighbours::second),
                                    Gather(below, four, &Neighbours::first), Gather(below, four, &Neighbours::second)};
        __m128i pixels;
        if (AllUnpackNormally(sources))
        {
            const __m128 across = _mm_setr_ps(four[0].weightOfSecond, four[1].weightOfSecond, four[2].weightOfSecond,
                                              four[3].weightOfSecond);
            const Channels value = Blend(Blend(Unpack(sources[0]), Unpack(sources[1]), across),
                                         Blend(Unpack(sources[2]), Unpack(sources[3]), across), down);
            if (Pack(value, pixels))
            {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(target + column), pixels);
                continue;
            }
        }
        BlendRowPlainly(above, below, weightOfBelow, columns.subspan(column, 4), target + column);
    }
#endif
    BlendRowPlainly(above, below, weightOfBelow, columns.subspan(column), target + column);
}

} // namespace Tav::ImageIO
