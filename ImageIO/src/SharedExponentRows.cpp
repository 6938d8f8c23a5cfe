/*
 * Makes one row of a bilinear resize: for each target pixel, four packed source pixels are
 * unpacked to floats, blended across within each source row, then down between the two rows, and
 * packed again. The vector path does four columns at once with the same operations in the same
 * order, so that its rounding agrees with the plain path. Groups it cannot unpack, and the columns
 * left after the last full group, go to the plain path.
 */
#include "SharedExponentRows.h"

#include "HdrLanes.h"

#include <cstring>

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

using HdrLanes::Channels;

/// The pixels `columns[0..3].*which` of `row`, a lane each.
__m128i Gather(const HdrPixel* row, const Neighbours* columns, uint64_t Neighbours::*which)
{
    // The copy asks nothing of the pixel's alignment. On x86 the first byte lands in the lowest
    // bits, so channel 0 needs no shift in `Mantissa` and the exponent is the top byte.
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
    // Exponent 136 gives field 127 and so a step of 1. Exponent 10 gives field 1, the smallest of
    // a normal float; 9 would give 0 and with it a step of zero.
    const __m128i field = _mm_sub_epi32(_mm_srli_epi32(pixels, 24), _mm_set1_epi32(9));
    const __m128 step = _mm_castsi128_ps(_mm_slli_epi32(field, 23));
    return {{Mantissa<0>(pixels, step), Mantissa<1>(pixels, step), Mantissa<2>(pixels, step)}};
}

bool AllUnpackNormally(const __m128i (&pixels)[4])
{
    __m128i small = _mm_setzero_si128();
    // The shifted exponents lie in 0 to 255, so a signed comparison is right for them. One small
    // exponent among the sixteen pixels turns down the whole group.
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
    // Ten columns make groups at 0 and 4 and leave `column` at 8, so two go to the call at the
    // end. Without SSE2 `column` stays 0 and that call does the whole row.
    for (; column + 4 <= columns.size(); column += 4)
    {
        const Neighbours* four = columns.data() + column;
        const __m128i sources[4] = {Gather(above, four, &Neighbours::first), Gather(above, four, &Neighbours::second),
                                    Gather(below, four, &Neighbours::first), Gather(below, four, &Neighbours::second)};
        if (AllUnpackNormally(sources))
        {
            const __m128 across = _mm_setr_ps(four[0].weightOfSecond, four[1].weightOfSecond, four[2].weightOfSecond,
                                              four[3].weightOfSecond);
            const Channels value = Blend(Blend(Unpack(sources[0]), Unpack(sources[1]), across),
                                         Blend(Unpack(sources[2]), Unpack(sources[3]), across), down);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + column), HdrLanes::Pack(value));
            continue;
        }
        // The indices in `columns` count from the start of the source rows, so `above` and `below`
        // are passed on unshifted while the target moves.
        BlendRowPlainly(above, below, weightOfBelow, columns.subspan(column, 4), target + column);
    }
#endif
    BlendRowPlainly(above, below, weightOfBelow, columns.subspan(column), target + column);
}

} // namespace Tav::ImageIO
