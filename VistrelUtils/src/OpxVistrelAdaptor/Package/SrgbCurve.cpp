#include "SrgbCurve.h"

#include "OpxVistrelAdaptor/Folder/DisplayColours.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Tav::Brevo480Vistrel {

namespace {

/// As the curve's own power has it.
constexpr double Exponent = 1 / 2.4;
/// Where the curve leaves its straight start, and where it is clamped.
constexpr double LinearEnd = 0.0031308;
constexpr int MantissaBits = 10;
constexpr size_t Segments = size_t{1} << MantissaBits;
/// The binary exponents of the values between the two ends.
constexpr int LowestExponent = -9;
constexpr int HighestExponent = -1;
/// Far above the error of the table and the series (a few units in the last place of a double), and far below the
/// gap between two floats, which is 3e-9 or more here.
constexpr double Margin = 1e-13;

/// x^Exponent as 2^(e Exponent) m0^Exponent (1 + t)^Exponent, where m0 is the middle of the segment of the mantissa
/// that holds x, and |t| is below 1/2048, so that four terms of the binomial series are as good as pow.
struct Power
{
    Power()
    {
        for (size_t segment = 0; segment < Segments; ++segment)
        {
            const double middle = 1 + (static_cast<double>(segment) + 0.5) / Segments;
            ofMiddle[segment] = std::pow(middle, Exponent);
            perMiddle[segment] = 1 / middle;
        }
        for (int exponent = LowestExponent; exponent <= HighestExponent; ++exponent)
            ofTwo[exponent - LowestExponent] = std::pow(std::ldexp(1.0, exponent), Exponent);
        terms[0] = Exponent;
        for (size_t term = 1; term < terms.size(); ++term)
            terms[term] = terms[term - 1] * (Exponent - static_cast<double>(term)) / static_cast<double>(term + 1);
    }

    /// For values in (2^LowestExponent, 1).
    double operator()(double value) const
    {
        const auto bits = std::bit_cast<uint64_t>(value);
        const int exponent = static_cast<int>(bits >> 52) - 1023;
        const size_t segment = (bits >> (52 - MantissaBits)) & (Segments - 1);
        const double mantissa = std::bit_cast<double>((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52));
        const double t = mantissa * perMiddle[segment] - 1;
        const double series = 1 + t * (terms[0] + t * (terms[1] + t * (terms[2] + t * terms[3])));
        return ofTwo[exponent - LowestExponent] * ofMiddle[segment] * series;
    }

    std::array<double, Segments> ofMiddle{};
    std::array<double, Segments> perMiddle{};
    std::array<double, HighestExponent - LowestExponent + 1> ofTwo{};
    std::array<double, 4> terms{};
};

const Power power;

static_assert(LinearEnd > 1.0 / (1 << -LowestExponent));

} // namespace

float LinearToSrgbFloat(double linear)
{
    if (linear > LinearEnd && linear < 1)
    {
        // The same steps as the exact curve's, on a power that may differ from pow's in its last bits. Where all
        // values within the margin round to one float, so does the exact one.
        const double encoded = 1.055 * power(linear) - 0.055;
        const auto rounded = static_cast<float>(encoded - Margin);
        if (rounded == static_cast<float>(encoded + Margin))
            return rounded;
    }
    return static_cast<float>(VistrelAdaptorUtils::LinearToSrgb(linear));
}

#if defined(__x86_64__)

namespace {

/// `LinearToSrgbFloat` four values at a time. Fused steps and gathered tables change the power by no more than its
/// own error, which the margin covers, so each lane gives what the one-value form gives, or leaves it to that form.
[[gnu::target("avx2,fma")]] size_t LinearToSrgbFloatsAvx2(std::span<const double> linear, float* srgb)
{
    const __m256d linearEnd = _mm256_set1_pd(LinearEnd), one = _mm256_set1_pd(1), margin = _mm256_set1_pd(Margin);
    const __m256i mantissaMask = _mm256_set1_epi64x((int64_t{1} << 52) - 1);
    const __m256i exponentOfOne = _mm256_set1_epi64x(int64_t{1023} << 52);
    const __m256i segmentMask = _mm256_set1_epi64x(Segments - 1);
    const __m256i lowestExponent = _mm256_set1_epi64x(1023 + LowestExponent);
    size_t at = 0;
    for (; at + 4 <= linear.size(); at += 4)
    {
        const __m256d value = _mm256_loadu_pd(&linear[at]);
        const __m256i bits = _mm256_castpd_si256(value);
        const __m256i segment = _mm256_and_si256(_mm256_srli_epi64(bits, 52 - MantissaBits), segmentMask);
        const __m256i exponent = _mm256_sub_epi64(_mm256_srli_epi64(bits, 52), lowestExponent);
        const __m256d mantissa =
            _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(bits, mantissaMask), exponentOfOne));
        // Lanes outside the curve's middle read the tables at index 0, and are left to the one-value form.
        const __m256d inside =
            _mm256_and_pd(_mm256_cmp_pd(value, linearEnd, _CMP_GT_OQ), _mm256_cmp_pd(value, one, _CMP_LT_OQ));
        const __m256i insideBits = _mm256_castpd_si256(inside);
        const __m256i segmentIndex = _mm256_and_si256(segment, insideBits);
        const __m256i exponentIndex = _mm256_and_si256(exponent, insideBits);

        const __m256d t = _mm256_fmsub_pd(mantissa, _mm256_i64gather_pd(power.perMiddle.data(), segmentIndex, 8), one);
        __m256d series = _mm256_fmadd_pd(t, _mm256_set1_pd(power.terms[3]), _mm256_set1_pd(power.terms[2]));
        series = _mm256_fmadd_pd(t, series, _mm256_set1_pd(power.terms[1]));
        series = _mm256_fmadd_pd(t, series, _mm256_set1_pd(power.terms[0]));
        series = _mm256_fmadd_pd(t, series, one);
        const __m256d scale = _mm256_mul_pd(_mm256_i64gather_pd(power.ofTwo.data(), exponentIndex, 8),
                                            _mm256_i64gather_pd(power.ofMiddle.data(), segmentIndex, 8));
        const __m256d encoded =
            _mm256_fmsub_pd(_mm256_set1_pd(1.055), _mm256_mul_pd(scale, series), _mm256_set1_pd(0.055));
        const __m128 low = _mm256_cvtpd_ps(_mm256_sub_pd(encoded, margin));
        const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(encoded, margin));
        _mm_storeu_ps(&srgb[at], low);

        const int settled = _mm_movemask_ps(_mm_cmpeq_ps(low, high)) & _mm256_movemask_pd(inside);
        if (settled != 0xF)
            for (size_t lane = 0; lane < 4; ++lane)
                if ((settled & (1 << lane)) == 0)
                    srgb[at + lane] = LinearToSrgbFloat(linear[at + lane]);
    }
    return at;
}

} // namespace

#endif

size_t LinearToSrgbFloatsInFours([[maybe_unused]] std::span<const double> linear, [[maybe_unused]] float* srgb)
{
#if defined(__x86_64__)
    static const bool hasAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (hasAvx2)
        return LinearToSrgbFloatsAvx2(linear, srgb);
#endif
    return 0;
}

void LinearToSrgbFloats(std::span<const double> linear, float* srgb)
{
    for (size_t at = LinearToSrgbFloatsInFours(linear, srgb); at < linear.size(); ++at)
        srgb[at] = LinearToSrgbFloat(linear[at]);
}

} // namespace Tav::Brevo480Vistrel
