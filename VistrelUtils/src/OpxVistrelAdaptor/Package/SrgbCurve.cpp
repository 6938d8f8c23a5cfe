#include "SrgbCurve.h"

#include "OpxVistrelAdaptor/Folder/DisplayColours.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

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

void LinearToSrgbFloats(std::span<const double> linear, float* srgb)
{
    for (const double value : linear)
        *srgb++ = LinearToSrgbFloat(value);
}

} // namespace Tav::Brevo480Vistrel
