#pragma once

#include <Eigen/Core>

#include <cmath>
#include <span>

namespace Tav::Brevo480Vistrel {

/// Linear sRGB to CIE XYZ and back, both for D65.
Eigen::Matrix3d SrgbToXyzMatrix();
Eigen::Matrix3d XyzToSrgbMatrix();

/// Exposes a panorama of linear colour in two ways: scaled but still linear, and tone-mapped for a plain display.
///
/// Pixels are red, green and blue floats. A sample that is not finite counts as 0, except that one of positive
/// infinity is shown as bright as the brightest pixel.
class ToneMapper
{
public:
    /// What the pixels of a part of a panorama add to its measure. The parts are added up in order.
    struct Statistics
    {
        double maxLuminance = 0;
        double sumOfLogLuminance = 0;
        Eigen::Vector3d sumOfUprightColors = Eigen::Vector3d::Zero();

        void operator+=(const Statistics& other);
    };

    /// Measures the `pixels` of a panorama of `pixelCount` pixels, of which the first is pixel `first`: a block of
    /// `BlockSize` pixels that starts at a multiple of it, or the last one, so that the sum does not depend on how the
    /// panorama was read.
    static Statistics Measure(std::span<const float> pixels, size_t first, size_t pixelCount,
                              const Eigen::Vector3d& offset);

    /// Measures `panorama`: six faces of one size, the four upright ones first. `offset` is added to every pixel.
    ToneMapper(std::span<const float> panorama, const Eigen::Vector3d& offset, const Eigen::Matrix3d& adaptation);

    /// The same from the sum of what `Measure` gave for every block of the panorama.
    ToneMapper(const Statistics& total, size_t pixelCount, const Eigen::Vector3d& offset,
               const Eigen::Matrix3d& adaptation);

    /// The mean of ln(1 + luminance).
    double GetAverageLogLuminance() const { return m_averageLogLuminance; }

    /// The factor that brings the strongest channel of the upright faces' mean colour to 0.5.
    float GetGain() const { return m_gain; }

    Eigen::Vector3f ApplyGain(const float* pixel) const { return ColorAt(pixel).cast<float>() * m_gain; }

    /// Replaces the pixels by display colours from 0 to 1.
    void ToneMap(std::span<float> pixels) const;

    /// The step of `ToneMap` before the display curve: the linear colours of `count` pixels with their luminance
    /// compressed, three doubles each. `CompressInFours` as far as it goes, and the rest `CompressPlainly`.
    void Compress(const float* pixels, size_t count, double* linear) const;

    /// The same one pixel at a time.
    void CompressPlainly(const float* pixels, size_t count, double* linear) const;

    /// The same four pixels at a time, each with the steps of one, up to the last whole four where the processor has
    /// AVX, and none elsewhere. Gives the number of pixels that it compressed.
    size_t CompressInFours(const float* pixels, size_t count, double* linear) const;

    /// What compressing a pixel's luminance takes besides the pixel.
    struct Compression
    {
        Eigen::Matrix3d toXyz;
        Eigen::Matrix3d toSrgb;
        double exposure = 0;
        double perWhite = 0;
    };

private:
    Eigen::Vector3d ColorAt(const float* pixel) const { return ColorAt(pixel, m_offset, m_maxLuminance); }

    /// While the panorama is being measured, the highest luminance is still 0.
    static Eigen::Vector3d ColorAt(const float* pixel, const Eigen::Vector3d& offset, double maxLuminance)
    {
        const auto finite = [maxLuminance](float sample) {
            return std::isfinite(sample) ? sample : sample > 0 ? maxLuminance : 0.0;
        };
        return {finite(pixel[0]) + offset[0], finite(pixel[1]) + offset[1], finite(pixel[2]) + offset[2]};
    }

    Eigen::Vector3d m_offset;
    Eigen::Matrix3d m_adaptation;
    double m_maxLuminance = 0;
    double m_averageLogLuminance = 0;
    float m_gain = 1;
    Compression m_compression;
};

} // namespace Tav::Brevo480Vistrel
