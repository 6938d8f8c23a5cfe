#include "ToneMapping.h"

#include "Samples.h"
#include "SrgbCurve.h"

#include <array>

namespace Tav::Brevo480Vistrel {

namespace {

using Eigen::Matrix3d;
using Eigen::Vector3d;

constexpr size_t UprightFaceCount = 4;
constexpr float GainTarget = 0.5f;
constexpr float DarkestMeanWithGain = 1e-6f;
/// What the log-average luminance is mapped to before compression.
constexpr double Key = 0.4;
/// The share of the highest luminance that counts as white.
constexpr double WhiteFraction = 0.8;

double Luminance(const Vector3d& color)
{
    return 0.0722 * std::max(color[2], 0.0) + (0.2126 * std::max(color[0], 0.0) + 0.7152 * std::max(color[1], 0.0));
}

} // namespace

Matrix3d SrgbToXyzMatrix()
{
    return Matrix3d{
        {0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.072175}, {0.0193339, 0.119192, 0.9503041}};
}

Matrix3d XyzToSrgbMatrix()
{
    return Matrix3d{
        {3.2404542, -1.5371385, -0.4985314}, {-0.969266, 1.8760108, 0.041556}, {0.0556434, -0.2040259, 1.0572252}};
}

void ToneMapper::Statistics::operator+=(const Statistics& other)
{
    maxLuminance = std::max(maxLuminance, other.maxLuminance);
    sumOfLogLuminance += other.sumOfLogLuminance;
    sumOfUprightColors += other.sumOfUprightColors;
}

ToneMapper::Statistics ToneMapper::Measure(std::span<const float> pixels, size_t first, size_t pixelCount,
                                           const Vector3d& offset)
{
    const size_t uprightCount = pixelCount / 6 * UprightFaceCount;
    Statistics block;
    for (size_t pixel = first; pixel < first + pixels.size() / 3; ++pixel)
    {
        const Vector3d color = ColorAt(&pixels[3 * (pixel - first)], offset, 0);
        const double luminance = Luminance(color);
        block.maxLuminance = std::max(block.maxLuminance, luminance);
        block.sumOfLogLuminance += std::log(luminance + 1);
        if (pixel < uprightCount)
            block.sumOfUprightColors += color;
    }
    return block;
}

ToneMapper::ToneMapper(std::span<const float> panorama, const Vector3d& offset, const Matrix3d& adaptation)
    : ToneMapper(SumOverBlocks(panorama.size() / 3,
                               [&](size_t first, size_t end) {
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
    const double strongestMean = total.sumOfUprightColors.maxCoeff() / static_cast<double>(uprightCount);
    if (strongestMean > DarkestMeanWithGain)
        m_gain = GainTarget / static_cast<float>(strongestMean);
}

void ToneMapper::ToneMap(std::span<float> pixels) const
{
    const Matrix3d toXyz = SrgbToXyzMatrix() * m_adaptation;
    const Matrix3d toSrgb = XyzToSrgbMatrix();
    const double exposure = Key / (std::exp(m_averageLogLuminance) - 1);
    const double perWhite = 1 / (m_maxLuminance * WhiteFraction);

    // The display colours of a few pixels are worked out together, so that the curve's steps overlap.
    constexpr size_t SamplesAtOnce = 3 * 256;
    std::array<double, SamplesAtOnce> linear{};
    for (size_t first = 0; first < pixels.size(); first += SamplesAtOnce)
    {
        const size_t count = std::min(SamplesAtOnce, pixels.size() - first);
        for (size_t at = 0; at < count; at += 3)
        {
            const Vector3d xyz = toXyz * ColorAt(&pixels[first + at]);
            Vector3d compressed = Vector3d::Zero();
            if (const double luminance = xyz[1]; luminance != 0 && xyz[0] + xyz[1] + xyz[2] != 0)
            {
                // Only the luminance is compressed; scaling all three components alike keeps the chromaticity.
                const double exposed = luminance * exposure, ofWhite = luminance * perWhite;
                const double compressedLuminance = (ofWhite * ofWhite + exposed) / (exposed + 1);
                compressed = toSrgb * (xyz * (compressedLuminance / luminance));
            }
            std::copy_n(compressed.data(), 3, &linear[at]);
        }
        LinearToSrgbFloats(std::span(linear).first(count), &pixels[first]);
    }
}

} // namespace Tav::Brevo480Vistrel
