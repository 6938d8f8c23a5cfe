/*
 * Does the bulk of histogram counting, stretching and scaling to bytes with SSE2, and elsewhere
 * returns at once so that the caller's one-sample loop does it all. Colour pixels go in groups of
 * four, loaded as three vectors. As the channels fall on different lanes in each vector, the
 * constants of a channel are laid out once per vector before the loop, and no sample has to be
 * shuffled. The operand order of the minima and maxima matters, since it decides what becomes of a
 * NaN.
 */
#include "ColourLanes.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <algorithm>
#endif

namespace Tav::Brevo480Vistrel {

#if defined(__SSE2__)

namespace {

/// Four pixels are twelve samples, in three vectors whose lanes hold the channels 0 1 2 0, 1 2 0 1 and 2 0 1 2.
/// `ofChannel(c)` gives a channel's number; this gives vector `vector`'s lanes of them.
template <class OfChannel>
__m128 Lanes(size_t vector, const OfChannel& ofChannel)
{
    // For vector 1 the lanes are samples 4 to 7 of the group, so the channels are 4 % 3 = 1, then
    // 2, 0 and 1.
    return _mm_setr_ps(ofChannel((4 * vector) % 3), ofChannel((4 * vector + 1) % 3), ofChannel((4 * vector + 2) % 3),
                       ofChannel((4 * vector + 3) % 3));
}

struct NormalizationLanes
{
    __m128 min, range;

    NormalizationLanes() = default;
    template <class OfChannel>
    NormalizationLanes(size_t vector, const OfChannel& ofChannel)
        : min(Lanes(vector, [&](size_t channel) { return ofChannel(channel).min; })),
          range(Lanes(vector, [&](size_t channel) { return ofChannel(channel).range; }))
    {}

    // It divides rather than multiplying by a reciprocal, which could round differently from the
    // one-sample step.
    __m128 operator()(__m128 sample) const { return _mm_div_ps(_mm_sub_ps(sample, min), range); }
};

__m128 ZeroIfNan(__m128 samples)
{
    // A NaN is unordered with itself, so its mask is all ones and clears the lane to 0. Other
    // samples pass unchanged.
    return _mm_andnot_ps(_mm_cmpunord_ps(samples, samples), samples);
}

} // namespace

size_t CountColours(const float* samples, size_t first, size_t end, const std::array<Normalization, 3>& channels,
                    std::array<Histogram, 3>& histograms)
{
    NormalizationLanes normalize[3];
    for (size_t vector = 0; vector < 3; ++vector)
        normalize[vector] = {vector, [&](size_t channel) { return channels[channel]; }};
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), steps = _mm_set1_ps(Histogram::Steps),
                 half = _mm_set1_ps(0.5f);
    size_t pixel = first;
    // With `first` 0 and `end` 10, groups start at pixels 0 and 4 and the result is 8, leaving
    // pixels 8 and 9 to the caller. The condition also keeps the third load within `end`.
    for (; pixel + 4 <= end; pixel += 4)
    {
        alignas(16) std::array<float, 12> values;
        alignas(16) std::array<int32_t, 12> bins;
        for (size_t vector = 0; vector < 3; ++vector)
        {
            const __m128 value = normalize[vector](ZeroIfNan(_mm_loadu_ps(samples + 3 * pixel + 4 * vector)));
            // Clamping keeps the bin within 0 to `Steps`, and adding a half before cutting off
            // rounds to the nearest bin. A value of 1 gives `Steps` + 0.5 and so the last bin,
            // `Steps`. If a range of 0 made the value NaN, the maximum takes its second operand,
            // 0, and the bin is 0.
            const __m128 scaled = _mm_add_ps(_mm_mul_ps(_mm_min_ps(_mm_max_ps(value, zero), one), steps), half);
            // The value is kept unclamped, as `AddToBin` takes it along with the bin.
            _mm_store_ps(&values[4 * vector], value);
            _mm_store_si128(reinterpret_cast<__m128i*>(&bins[4 * vector]), _mm_cvttps_epi32(scaled));
        }
        // Stored one after the other, the vectors are back in interleaved order, so three entries
        // are one pixel. Counting stays scalar because several pixels of a group may fall into the
        // same bin.
        for (size_t at = 0; at < values.size(); at += 3)
            for (size_t channel = 0; channel < 3; ++channel)
                histograms[channel].AddToBin(static_cast<size_t>(bins[at + channel]), values[at + channel]);
    }
    return pixel;
}

size_t StretchColours(const float* samples, size_t first, size_t end, const std::array<ChannelStretch, 3>& channels,
                      uint8_t* output)
{
    struct StretchLanes
    {
        NormalizationLanes normalize;
        __m128 low, high;
        NormalizationLanes stretch;
    };
    StretchLanes lanes[3];
    // With a normalisation of min 2 and range 4, bounds 0.25 and 0.75, and a stretch of min 0.25
    // and range 0.5, sample 4 becomes 0.5, stays 0.5 and gives byte 127. Sample 10 becomes 2, is
    // clamped to 0.75, stretches to 1 and gives 255.
    for (size_t vector = 0; vector < 3; ++vector)
        lanes[vector] = {{vector, [&](size_t channel) { return channels[channel].normalize; }},
                         Lanes(vector, [&](size_t channel) { return channels[channel].low; }),
                         Lanes(vector, [&](size_t channel) { return channels[channel].high; }),
                         {vector, [&](size_t channel) { return channels[channel].stretch; }}};
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), full = _mm_set1_ps(255);
    size_t pixel = first;
    for (; pixel + 4 <= end; pixel += 4)
    {
        __m128i bytes[3];
        for (size_t vector = 0; vector < 3; ++vector)
        {
            const StretchLanes& at = lanes[vector];
            const __m128 normalized = at.normalize(ZeroIfNan(_mm_loadu_ps(samples + 3 * pixel + 4 * vector)));
            // The normalised value is the first operand, so a NaN from a range of 0 becomes `low`.
            // Likewise a NaN from the stretch becomes 0 below.
            const __m128 stretched = at.stretch(_mm_min_ps(_mm_max_ps(normalized, at.low), at.high));
            bytes[vector] = _mm_cvttps_epi32(_mm_mul_ps(_mm_min_ps(_mm_max_ps(stretched, zero), one), full));
        }
        alignas(16) std::array<uint8_t, 16> turn;
        // The values are already within 0 to 255, so the saturating packs change none. The third
        // vector is packed with itself merely to fill the register.
        _mm_store_si128(reinterpret_cast<__m128i*>(turn.data()),
                        _mm_packus_epi16(_mm_packs_epi32(bytes[0], bytes[1]), _mm_packs_epi32(bytes[2], bytes[2])));
        // Only twelve bytes belong to these four pixels. Storing all sixteen would write over the
        // bytes that follow, which may be another block's or past the end.
        std::copy_n(turn.data(), 12, output + 3 * pixel);
    }
    return pixel;
}

size_t ClampAndScaleSamples(const float* samples, size_t first, size_t end, uint8_t* output)
{
    // In single precision: for every float in [0, 1], the product by 255 cuts off to the same byte as in double.
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), full = _mm_set1_ps(255);
    size_t at = first;
    for (; at + 8 <= end; at += 8)
    {
        __m128i halves[2];
        for (size_t half = 0; half < 2; ++half)
        {
            // With a NaN, the larger of the two is the second, 0.
            const __m128 clamped = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(samples + at + 4 * half), zero), one);
            halves[half] = _mm_cvttps_epi32(_mm_mul_ps(clamped, full));
        }
        const __m128i words = _mm_packs_epi32(halves[0], halves[1]);
        // Both halves of the packed result are the same eight bytes, and only the lower half is
        // stored.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(output + at), _mm_packus_epi16(words, words));
    }
    return at;
}

#else

size_t CountColours(const float*, size_t first, size_t, const std::array<Normalization, 3>&, std::array<Histogram, 3>&)
{
    return first;
}

size_t StretchColours(const float*, size_t first, size_t, const std::array<ChannelStretch, 3>&, uint8_t*)
{
    return first;
}

size_t ClampAndScaleSamples(const float*, size_t first, size_t, uint8_t*)
{
    return first;
}

#endif

} // namespace Tav::Brevo480Vistrel
