#include "OpxVistrelAdaptor/Package/SrgbCurve.h"
#include "OpxVistrelAdaptor/Folder/DisplayColours.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <span>

namespace Tav::Brevo480Vistrel {
namespace {

/// What the table must give: the curve through pow, rounded.
float Expected(double linear)
{
    return static_cast<float>(VistrelAdaptorUtils::LinearToSrgb(linear));
}

/// Whether this processor has what the four-at-a-time steps need, as found here apart from the code under test.
#if defined(__x86_64__)
const bool HasAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
const bool HasAvx2 = false;
#endif

/// Counts the values whose float differs from pow's, with the bits of both: one value at a time, four at a time where
/// the processor has the instructions for it, and all at once, which takes the two together.
size_t CountDifferences(const std::vector<double>& values)
{
    std::vector<float> inFours(values.size()), together(values.size());
    const size_t fours = LinearToSrgbFloatsInFours(values, inFours.data());
    EXPECT_EQ(fours, HasAvx2 ? values.size() / 4 * 4 : 0) << "values taken four at a time";
    LinearToSrgbFloats(values, together.data());
    size_t differences = 0;
    for (size_t index = 0; index < values.size(); ++index)
    {
        const double value = values[index];
        const uint32_t expected = std::bit_cast<uint32_t>(Expected(value));
        const float results[] = {LinearToSrgbFloat(value), together[index], inFours[index]};
        for (const float got : std::span(results).first(index < fours ? 3 : 2))
        {
            if (std::bit_cast<uint32_t>(got) == expected)
                continue;
            if (++differences <= 5)
                ADD_FAILURE() << "at " << std::hexfloat << value << ": " << got << " instead of " << Expected(value);
        }
    }
    return differences;
}

TEST(SrgbCurve, IsPowRoundedOnTwoMillionValues)
{
    std::mt19937_64 random(27);
    std::uniform_real_distribution<double> uniform(0, 1), logarithm(std::log(1e-4), std::log(1.5));
    std::vector<double> values;
    for (int i = 0; i < 1'000'000; ++i)
    {
        values.push_back(uniform(random));
        values.push_back(std::exp(logarithm(random)));
    }
    EXPECT_EQ(CountDifferences(values), 0u);
}

// Linear values whose encoding lies within a few units of a double from the midpoint between two floats, where the
// table's result and pow's round apart unless the table gives way to pow.
TEST(SrgbCurve, IsPowRoundedHalfwayBetweenFloats)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> encoded(0.0405f, 0.9999f);
    std::vector<double> values;
    for (int i = 0; i < 20'000; ++i)
    {
        const float low = encoded(random);
        const double halfway = (static_cast<double>(low) + std::nextafter(low, 1.0f)) / 2;
        double linear = std::pow((halfway + 0.055) / 1.055, 2.4);
        for (int step = 0; step < 8; ++step)
            linear = std::nextafter(linear, 0.0);
        for (int step = 0; step < 16; ++step, linear = std::nextafter(linear, 1.0))
            values.push_back(linear);
    }
    EXPECT_EQ(CountDifferences(values), 0u);
}

TEST(SrgbCurve, KeepsTheEndsAndTheClamp)
{
    const std::vector<double> values{0,
                                     -0.0,
                                     -1,
                                     0.0031308,
                                     std::nextafter(0.0031308, 1.0),
                                     1,
                                     std::nextafter(1.0, 0.0),
                                     2,
                                     NAN,
                                     INFINITY,
                                     -INFINITY,
                                     1e-300,
                                     0.5,
                                     0.2140,
                                     0.99999};
    EXPECT_EQ(CountDifferences(values), 0u);
    EXPECT_EQ(LinearToSrgbFloat(1), 1.0f);
    EXPECT_EQ(LinearToSrgbFloat(NAN), 0.0f);
}

} // namespace
} // namespace Tav::Brevo480Vistrel
