/*
 * Reduces a panorama to a few statistics, then uses them to map its linear pixels to display
 * colours. Measure gives the statistics of one block; their sum fixes the gain and the constants
 * in m_compression, which the const methods only read afterwards. ToneMap sends small batches
 * through Compress, which takes whole groups of four pixels with AVX where it can and the rest
 * singly, and then through the sRGB curve. The two paths keep the same order of floating-point
 * steps, so a change to one needs the same change in the other.
 */
#include "ToneMapping.h"

#include "Samples.h"
#include "SrgbCurve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Tav::Brevo480Vistrel {

namespace {

using Eigen::Matrix3d;
using Eigen::Vector3d;

constexpr size_t UprightFaceCount = 4;
constexpr float GainTarget = 0.5f;
// At or below this mean the gain stays 1, so a nearly black panorama is not divided by almost
// nothing.
constexpr float DarkestMeanWithGain = 1e-6f;
/// What the log-average luminance is mapped to before compression.
constexpr double Key = 0.4;
/// The share of the highest luminance that counts as white.
constexpr double WhiteFraction = 0.8;

// Negative channels, which the offset can bring about, count as 0. The result is therefore never
// negative for finite colours, and ln(1 + luminance) stays defined.
double Luminance(const Vector3d& color)
{
    return 0.0722 * std::max(color[2], 0.0) + (0.2126 * std::max(color[0], 0.0) + 0.7152 * std::max(color[1], 0.0));
}

} // namespace

Matrix3d SrgbToXyzMatrix()
{
    // Each inner list is a row. The middle row gives Y, the luminance, so white (1, 1, 1) has a Y
    // of about 1.
    return Matrix3d{
        {0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.072175}, {0.0193339, 0.119192, 0.9503041}};
}

Matrix3d XyzToSrgbMatrix()
{
    // The inverse of the matrix above, rounded to seven decimals, so a round trip is close but not
    // exact.
    return Matrix3d{
        {3.2404542, -1.5371385, -0.4985314}, {-0.969266, 1.8760108, 0.041556}, {0.0556434, -0.2040259, 1.0572252}};
}

void ToneMapper::Statistics::operator+=(const Statistics& other)
{
    maxLuminance = std::max(maxLuminance, other.maxLuminance);
    sumOfLogLuminance += other.sumOfLogLuminance;
    sumOfUprightColors += other.sumOfUprightColors;
}

// `first` is the block's place in the whole panorama, while `pixels` is indexed from 0. The place
// is needed to tell the upright faces from the others.
ToneMapper::Statistics ToneMapper::Measure(std::span<const float> pixels, size_t first, size_t pixelCount,
                                           const Vector3d& offset)
{
    // Dividing first gives the pixels of one face: 600 pixels make faces of 100, and the first 400
    // are upright.
    const size_t uprightCount = pixelCount / 6 * UprightFaceCount;
    Statistics block;
    for (size_t pixel = first; pixel < first + pixels.size() / 3; ++pixel)
    {
        // With 0 as the highest luminance, an infinite sample adds only its offset here and cannot
        // make the maximum infinite.
        const Vector3d color = ColorAt(&pixels[3 * (pixel - first)], offset, 0);
        const double luminance = Luminance(color);
        block.maxLuminance = std::max(block.maxLuminance, luminance);
        // Adding 1 keeps the logarithm finite for black, which adds 0.
        block.sumOfLogLuminance += std::log(luminance + 1);
        // Tested for each pixel, because a block may straddle the end of the fourth face.
        if (pixel < uprightCount)
            block.sumOfUprightColors += color;
    }
    return block;
}

ToneMapper::ToneMapper(std::span<const float> panorama, const Vector3d& offset, const Matrix3d& adaptation)
    : ToneMapper(SumOverBlocks(panorama.size() / 3,
                               [&](size_t first, size_t end) {
                                   // Block bounds count pixels and the span counts floats, hence
                                   // the factor 3.
                                   return Measure(panorama.subspan(3 * first, 3 * (end - first)), first,
                                                  panorama.size() / 3, offset);
                               }),
                 panorama.size() / 3, offset, adaptation)
{}

ToneMapper::ToneMapper(const Statistics& total, size_t pixelCount, const Vector3d& offset, const Matrix3d& adaptation)
    : m_offset(offset), m_adaptation(adaptation)
{
    const size_t uprightCount = pixelCount / 6 * UprightFaceCount;
    m_maxLuminance = total.maxLuminance;
    m_averageLogLuminance = total.sumOfLogLuminance / static_cast<double>(pixelCount);
    // The strongest channel sets the gain: a mean of (0.1, 0.25, 0.2) gives 0.5 / 0.25 = 2.
    const double strongestMean = total.sumOfUprightColors.maxCoeff() / static_cast<double>(uprightCount);
    if (strongestMean > DarkestMeanWithGain)
        m_gain = GainTarget / static_cast<float>(strongestMean);
    // The adaptation acts on linear sRGB before the step to XYZ. exp(average) - 1 undoes the ln(1
    // + luminance), so a log-average luminance of 0.2 gives an exposure of 0.4 / 0.2 = 2. A
    // highest luminance of 5 puts white at 4 and perWhite at 0.25. Pixels of all zeros with no
    // offset make both constants infinite, which the zero test in `CompressColour` keeps out of
    // the colours.
    m_compression = {SrgbToXyzMatrix() * m_adaptation, XyzToSrgbMatrix(), Key / (std::exp(m_averageLogLuminance) - 1),
                     1 / (m_maxLuminance * WhiteFraction)};
}

namespace {

using Compression = ToneMapper::Compression;

void CompressColour(const Compression& compression, const Vector3d& colour, double* linear)
{
    const Vector3d xyz = compression.toXyz * colour;
    Vector3d compressed = Vector3d::Zero();
    // Such a pixel stays black; the luminance is a divisor below.
    if (const double luminance = xyz[1]; luminance != 0 && xyz[0] + xyz[1] + xyz[2] != 0)
    {
        // Only the luminance is compressed; scaling all three components alike keeps the chromaticity.
        const double exposed = luminance * compression.exposure, ofWhite = luminance * compression.perWhite;
        // An extended Reinhard curve. With exposure 2 and perWhite 0.25, a luminance of 1 becomes
        // (0.0625 + 2) / 3 = 0.6875, and the white of 4 becomes (1 + 8) / 9 = 1. Brighter pixels
        // pass 1.
        const double compressedLuminance = (ofWhite * ofWhite + exposed) / (exposed + 1);
        compressed = compression.toSrgb * (xyz * (compressedLuminance / luminance));
    }
    std::copy_n(compressed.data(), 3, linear);
}

#if defined(__x86_64__)

/// Row `row` of `matrix` times the three vectors, with the terms added in the order of Eigen's product of a 3 x 3
/// matrix and a vector: it works out the first two rows together from the first term on, and the third alone, whose
/// last two terms it adds first.
[[gnu::target("avx")]] __m256d RowTimes(const Matrix3d& matrix, int row, const __m256d (&vectors)[3])
{
    __m256d terms[3];
    for (int column = 0; column < 3; ++column)
        terms[column] = _mm256_mul_pd(_mm256_set1_pd(matrix(row, column)), vectors[column]);
    // Floating-point addition is not associative, so another grouping could change the last bits
    // against the one-pixel path.
    return row < 2 ? _mm256_add_pd(_mm256_add_pd(terms[0], terms[1]), terms[2])
                   : _mm256_add_pd(terms[0], _mm256_add_pd(terms[1], terms[2]));
}

/// `CompressColour` of four pixels, a lane each; the colours are those that the one-pixel steps start from.
[[gnu::target("avx")]] void CompressFour(const Compression& compression, const __m256d (&colour)[3], double* linear)
{
    const __m256d zero = _mm256_setzero_pd();
    const __m256d xyz[3] = {RowTimes(compression.toXyz, 0, colour), RowTimes(compression.toXyz, 1, colour),
                            RowTimes(compression.toXyz, 2, colour)};
    const __m256d luminance = xyz[1];
    // The unordered comparison is true for NaN, as != is in `CompressColour`. Lanes that fail
    // either test are cleared at the end.
    const __m256d compressing =
        _mm256_and_pd(_mm256_cmp_pd(luminance, zero, _CMP_NEQ_UQ),
                      _mm256_cmp_pd(_mm256_add_pd(_mm256_add_pd(xyz[0], xyz[1]), xyz[2]), zero, _CMP_NEQ_UQ));
    const __m256d exposed = _mm256_mul_pd(luminance, _mm256_set1_pd(compression.exposure));
    const __m256d ofWhite = _mm256_mul_pd(luminance, _mm256_set1_pd(compression.perWhite));
    const __m256d compressedLuminance = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(ofWhite, ofWhite), exposed),
                                                      _mm256_add_pd(exposed, _mm256_set1_pd(1)));
    // A lane of zero luminance may hold NaN or infinity from here on; there is no branch, only the
    // mask.
    const __m256d scale = _mm256_div_pd(compressedLuminance, luminance);
    const __m256d scaled[3] = {_mm256_mul_pd(xyz[0], scale), _mm256_mul_pd(xyz[1], scale),
                               _mm256_mul_pd(xyz[2], scale)};
    // Results lie one channel to a register and are interleaved again below. The aligned store
    // needs the 32 bytes, and `linear` needs no such alignment.
    alignas(32) double channels[3][4];
    for (int channel = 0; channel < 3; ++channel)
        _mm256_store_pd(channels[channel], _mm256_and_pd(RowTimes(compression.toSrgb, channel, scaled), compressing));
    for (int pixel = 0; pixel < 4; ++pixel)
        for (int channel = 0; channel < 3; ++channel)
            linear[3 * pixel + channel] = channels[channel][pixel];
}

/// `CompressPlainly` up to the last whole four pixels, whose number it gives. A sample that is not finite counts as
/// the brightest or as nothing, as in `ColorAt`.
[[gnu::target("avx")]] size_t CompressFourAtATime(const Compression& compression, const Vector3d& offset,
                                                  double brightest, const float* pixels, size_t count, double* linear)
{
    const __m256d infinity = _mm256_set1_pd(INFINITY), zero = _mm256_setzero_pd(),
                  brightestLanes = _mm256_set1_pd(brightest);
    // All bits but the sign, so that the AND gives the absolute value.
    const __m256d absolute = _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX));
    size_t pixel = 0;
    // Ten pixels take two rounds and give 8, leaving two to the caller.
    for (; pixel + 4 <= count; pixel += 4)
    {
        const float* at = &pixels[3 * pixel];
        __m256d colour[3];
        for (int channel = 0; channel < 3; ++channel)
        {
            // One channel of four neighbouring pixels, which lie three floats apart, widened to
            // double.
            const __m256d sample =
                _mm256_cvtps_pd(_mm_setr_ps(at[channel], at[3 + channel], at[6 + channel], at[9 + channel]));
            // False for both infinities and for NaN, since the comparison is ordered.
            const __m256d finite = _mm256_cmp_pd(_mm256_and_pd(sample, absolute), infinity, _CMP_LT_OQ);
            // Positive infinity takes the brightest value; negative infinity and NaN fail the
            // comparison and become 0.
            const __m256d otherwise = _mm256_and_pd(_mm256_cmp_pd(sample, zero, _CMP_GT_OQ), brightestLanes);
            // The blend takes the sample where `finite` is set. The offset comes after the
            // replacement, as in `ColorAt`.
            colour[channel] =
                _mm256_add_pd(_mm256_blendv_pd(otherwise, sample, finite), _mm256_set1_pd(offset[channel]));
        }
        CompressFour(compression, colour, &linear[3 * pixel]);
    }
    return pixel;
}

#endif

} // namespace

void ToneMapper::CompressPlainly(const float* pixels, size_t count, double* linear) const
{
    for (size_t pixel = 0; pixel < count; ++pixel)
        CompressColour(m_compression, ColorAt(&pixels[3 * pixel]), &linear[3 * pixel]);
}

size_t ToneMapper::CompressInFours([[maybe_unused]] const float* pixels, [[maybe_unused]] size_t count,
                                   [[maybe_unused]] double* linear) const
{
#if defined(__x86_64__)
    // Asked at run time and once, since AVX is enabled only for the functions marked with it.
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        return CompressFourAtATime(m_compression, m_offset, m_maxLuminance, pixels, count, linear);
#endif
    // Nothing done, so `Compress` leaves all the pixels to `CompressPlainly`.
    return 0;
}

void ToneMapper::Compress(const float* pixels, size_t count, double* linear) const
{
    const size_t pixel = CompressInFours(pixels, count, linear);
    CompressPlainly(&pixels[3 * pixel], count - pixel, &linear[3 * pixel]);
}

void ToneMapper::ToneMap(std::span<float> pixels) const
{
    // The display colours of a few pixels are worked out together, so that the curve's steps overlap.
    constexpr size_t PixelsAtOnce = 256;
    std::array<double, 3 * PixelsAtOnce> linear{};
    for (size_t first = 0; first < pixels.size(); first += 3 * PixelsAtOnce)
    {
        // Counted in samples: 1000 pixels are 3000 samples, in three batches of 768 and one of
        // 696, which is 232 pixels.
        const size_t count = std::min(3 * PixelsAtOnce, pixels.size() - first);
        Compress(&pixels[first], count / 3, linear.data());
        // Writing over the input is possible because the whole batch has already been read into
        // `linear`.
        LinearToSrgbFloats(std::span(linear).first(count), &pixels[first]);
    }
}

} // namespace Tav::Brevo480Vistrel
