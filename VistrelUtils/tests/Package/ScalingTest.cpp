/*
 * Checks the scaling of float, double and 16-bit samples to bytes, and the histogram bounds that
 * steer the stretching of three-channel images. Small inputs are compared with known numbers,
 * large ones with the sorting implementation in Plain, which has to match bit for bit. Random
 * samples come from engines with fixed seeds. Where agreement could be trivial because no image
 * was stretched, the tests also count the images that Plain changed.
 */
#include "OpxVistrelAdaptor/Package/Scaling.h"
#include "OpxVistrelAdaptor/Package/Histogram.h"

#include <CoreUtils/Print.h>
#include <Support/StatusChecks.h>

#include <gmock/gmock.h>

#include <bit>
#include <cmath>
#include <random>

namespace Tav::Brevo480Vistrel {
namespace {

using testing::ElementsAre;
using Bytes = std::vector<uint8_t>;

constexpr float Infinity = std::numeric_limits<float>::infinity();

// Also checks the printed text: three channels announce the splitting, one channel prints nothing.
template <class T>
Bytes Scaled(const std::vector<T>& samples, int32_t channels)
{
    std::string printed;
    const PrintDiversion diversion(printed);
    Samples<uint8_t> bytes;
    EXPECT_OK(GetScaledImage<T>(samples, channels, bytes));
    EXPECT_EQ(printed, channels > 1 ? "done splitting\n" : "");
    return {bytes.begin(), bytes.end()};
}

// The same scaling the plain way: split into channels, sorted, one step after the other.
namespace Plain {

template <class T>
std::vector<float> NormalizeVals(const std::vector<T>& values)
{
    const auto [min, max] = std::ranges::minmax(values);
    const auto range = static_cast<float>(max - min);
    std::vector<float> result;
    for (const T value : values)
        result.push_back(range >= 0.9 && range <= 1 ? float(value) : float(value - min) / range);
    return result;
}

// Walks inwards from both ends of the sorted values. A sample beyond its bound counts as outside;
// any other moves the bound inwards by 0.005. The walk ends at the middle or once a tenth of the
// samples are outside. It needs at least one value.
HistogramBounds GetHistogramWidth(std::vector<float> sorted)
{
    std::ranges::sort(sorted);
    // Fewer than ten samples give a limit of 0, which ends the walk after its first look at the
    // low end.
    const auto limit = static_cast<size_t>(float(sorted.size()) * 0.1f);
    HistogramBounds bounds{0.995f, 0.005f};
    for (size_t i = 0, j = sorted.size() - 1, outside = 0; j > sorted.size() / 2; ++i, --j)
    {
        if (sorted[i] < bounds.low)
            ++outside;
        else
            bounds.low += 0.005f;
        if (outside >= limit)
            break;
        if (sorted[j] <= bounds.high)
            bounds.high -= 0.005f;
        else if (++outside >= limit)
            break;
    }
    return bounds;
}

// Takes three interleaved channels of finite samples, since std::clamp passes a NaN through, and
// adds one to stretchedCount when the stretching changed a byte.
template <class T>
Bytes Scaled(const std::vector<T>& samples, int& stretchedCount)
{
    Bytes bytes;
    for (const T sample : samples)
        bytes.push_back(uint8_t(std::is_integral_v<T> ? sample / 257 : std::clamp<T>(sample, 0, 1) * 255));

    Bytes stretched = bytes;
    for (size_t channel = 0; channel < 3; ++channel)
    {
        std::vector<T> split;
        for (size_t at = channel; at < samples.size(); at += 3)
            split.push_back(samples[at]);
        // A constant channel keeps its plain bytes and has no say in whether the image is
        // stretched.
        if (std::ranges::min(split) == std::ranges::max(split))
            continue;

        std::vector<float> values = NormalizeVals(split);
        const HistogramBounds bounds = GetHistogramWidth(values);
        // One channel with wide bounds leaves the whole image unstretched, including channels
        // already done. A ramp of 100 values has 0.755 - 0.245 = 0.51 and is stretched; one of
        // 10000 has 0.945 - 0.055 = 0.89 and is not.
        if (bounds.high - bounds.low >= 0.66)
            return bytes;
        for (float& value : values)
            value = std::min(bounds.high, std::max(bounds.low, value));
        // The bounds can cross when most samples share one value. Each value then becomes
        // bounds.high, and dividing by the range would fail.
        if (std::ranges::min(values) == std::ranges::max(values))
            continue;

        // The clipped range is below 0.66, so this always divides and spreads the channel over 0
        // to 255.
        values = NormalizeVals(values);
        for (size_t pixel = 0; pixel < values.size(); ++pixel)
            stretched[3 * pixel + channel] = uint8_t(values[pixel] * 255.0f);
    }
    stretchedCount += stretched != bytes;
    return stretched;
}

} // namespace Plain

HistogramBounds BoundsOf(const std::vector<float>& values)
{
    Histogram histogram;
    for (const float value : values)
        histogram.Add(value);
    return histogram.GetHistogramWidth();
}

// Runs from 0 to 1 inclusive and needs a count of at least 2.
std::vector<float> Ramp(int count)
{
    std::vector<float> values;
    for (int index = 0; index < count; ++index)
        values.push_back(float(index) / float(count - 1));
    return values;
}

TEST(Scaling, ClampsAndScalesOneChannel)
{
    // Fractions are cut off, not rounded: 0.5 * 255 = 127.5 gives 127, and 40000 / 257 = 155.6
    // gives 155. NaN counts as 0.
    EXPECT_THAT(Scaled<float>({0.5f, 1, 1.7f, -0.2f, NAN, Infinity, -Infinity}, 1),
                ElementsAre(127, 255, 255, 0, 0, 255, 0));
    EXPECT_THAT(Scaled<double>({0.999, 0.25, 1e300}, 1), ElementsAre(254, 63, 255));
    EXPECT_THAT(Scaled<uint16_t>({0, 256, 257, 40000, 65535}, 1), ElementsAre(0, 0, 1, 155, 255));
}

TEST(Scaling, ClampsAndScalesLongRunsAsOneSampleAtATime)
{
    // A good share of all floats in [0, 1], those beside each k / 255 and those outside, at every place of a run of
    // eight and in the few samples after the last run.
    std::vector<float> samples = {NAN, -NAN, -0.0f, -1e-30f, 1e-30f, 1, 1.0000001f, Infinity, -Infinity};
    for (int k = 1; k < 255; ++k)
        for (const float beside : {-Infinity, Infinity})
            samples.push_back(std::nextafter(static_cast<float>(k) / 255, beside));
    // Positive floats are ordered like their bit patterns, so this climbs from 0 through the
    // tiniest values to just below 1.
    for (uint32_t bits = 0; bits < std::bit_cast<uint32_t>(1.0f); bits += 4099)
        samples.push_back(std::bit_cast<float>(bits));

    for (size_t shift = 0; shift < 8; ++shift)
    {
        std::vector<float> run(shift, 0.5f);
        run.insert(run.end(), samples.begin(), samples.end());
        Bytes expected;
        // NaN is tested first because it fails both comparisons and its cast is undefined. The
        // product in double is exact, so rounding cannot lift a sample just below k / 255 to k.
        for (const float sample : run)
            expected.push_back(std::isnan(sample) || sample <= 0 ? 0
                               : sample >= 1                     ? 255
                                                                 : static_cast<uint8_t>(double{sample} * 255));
        Bytes single(run.size());
        ScaleSingleChannel<float>(run, single.data());
        EXPECT_EQ(single, expected) << "shifted by " << shift;
        EXPECT_EQ(Scaled(run, 1), expected) << "shifted by " << shift;
    }
}

TEST(Scaling, NeedsAWholePixel)
{
    Samples<uint8_t> bytes;
    EXPECT_FAILS_WITH(GetScaledImage<float>({}, 1, bytes), "Empty input buffer");
    // The fourth sample starts a pixel that is never completed and is dropped. In a single pixel
    // each channel is constant, so nothing is stretched.
    EXPECT_THAT(Scaled<float>({0, 0.5f, 1, 1}, 3), ElementsAre(0, 127, 255));
}

TEST(Histogram, GivesKnownBounds)
{
    // The exact digits come from adding and subtracting 0.005f repeatedly. With 100 values, the
    // first pair lies outside and the next 48 each move both bounds: 0.005 + 48 * 0.005 = 0.245.
    const std::tuple<int, float, float> cases[] = {
        {10000, 0.94500005f, 0.054999992f}, {100, 0.75500023f, 0.2449999f}, {9, 0.995f, 0.005f}, {2, 0.995f, 0.005f}};
    for (const auto& [count, high, low] : cases)
    {
        const HistogramBounds bounds = BoundsOf(Ramp(count));
        EXPECT_EQ(bounds.high, high) << count;
        EXPECT_EQ(bounds.low, low) << count;
    }
}

TEST(Histogram, AgreesWithSortingOnValuesAtTheSteps)
{
    // These are the very floats that the bounds pass through, with the neighbour on the outer side
    // of each, so confusing < with <= shows.
    std::vector<float> steps;
    for (float low = 0.005f, high = 0.995f; low < 1; low += 0.005f, high -= 0.005f)
        steps.insert(steps.end(), {low, std::nextafter(low, 0.0f), high, std::nextafter(high, 1.0f)});

    std::mt19937 random(1);
    for (int round = 0; round < 200; ++round)
    {
        // Few distinct values, so that one comparison decides about many samples.
        std::vector<float> few, values;
        std::ranges::sample(steps, std::back_inserter(few), 8, random);
        for (int index = 0; index < 3000; ++index)
            values.push_back(few[random() % few.size()]);
        const HistogramBounds counted = BoundsOf(values), sorted = Plain::GetHistogramWidth(values);
        ASSERT_EQ(counted.low, sorted.low) << round;
        ASSERT_EQ(counted.high, sorted.high) << round;
    }
}

// The unit brings the ranges to the scale of T. For uint16_t, 10000 takes the largest value to
// 60000, which still fits.
template <class T>
void ExpectAgreementWithSorting(double unit)
{
    std::mt19937 random(2);
    int stretchedCount = 0, caseCount = 0;
    for (const size_t pixels : {size_t{1}, size_t{3}, size_t{40}, size_t{3000}, BlockSize + 77})
    {
        // Among these are ranges that are left unnormalised, inside and outside 0 to 1.
        for (const auto& [low, span] : {std::pair{0.0, 1.0}, {0.2, 0.5}, {0.1, 0.95}, {3.0, 0.95}, {0.0, 6.0}})
        {
            // One draw spreads the samples evenly; the sum of six gathers them around the middle,
            // which narrows the bounds.
            for (const int draws : {1, 6})
            {
                if (pixels > BlockSize && span != 0.5)
                    continue;
                std::vector<T> samples;
                for (size_t index = 0; index < 3 * pixels; ++index)
                {
                    double mean = 0;
                    for (int draw = 0; draw < draws; ++draw)
                        mean += std::uniform_real_distribution<>(0, 1.0 / draws)(random);
                    // The first two pixels are set to exactly low and low + span, so that from two
                    // pixels on each channel has the intended range.
                    samples.push_back(T(unit * (low + span * (index < 6 ? double(index / 3) : mean))));
                }
                ASSERT_EQ(Scaled(samples, 3), Plain::Scaled(samples, stretchedCount))
                    << pixels << " pixels from " << low << " over " << span << ", " << draws << " draws";
                ++caseCount;
            }
        }
    }
    // Both outcomes have to occur several times, or the comparison would say little about one of
    // them.
    EXPECT_GE(stretchedCount, 5);
    EXPECT_LT(stretchedCount, caseCount - 5);
}

TEST(Scaling, AgreesWithSorting)
{
    ExpectAgreementWithSorting<float>(1);
    ExpectAgreementWithSorting<double>(1);
    ExpectAgreementWithSorting<uint16_t>(10000);
}

TEST(Scaling, StretchesEachChannelByItsOwnHistogram)
{
    // Channels of ranges far apart, so that a channel measured or stretched with another's numbers shows.
    const std::array<std::pair<double, double>, 3> ranges{{{0.05, 0.3}, {0.55, 0.35}, {2, 0.7}}};
    std::mt19937 random(3);
    int stretchedCount = 0;
    for (const size_t pixels : {size_t{3001}, 3 * BlockSize + 5})
    {
        std::vector<float> samples;
        for (size_t pixel = 0; pixel < pixels; ++pixel)
            for (const auto& [low, span] : ranges)
            {
                double value = 0;
                for (int draw = 0; draw < 6; ++draw)
                    value += std::uniform_real_distribution<>(0, 1.0 / 6)(random);
                samples.push_back(float(low + span * value));
            }
        ASSERT_EQ(Scaled(samples, 3), Plain::Scaled(samples, stretchedCount)) << pixels << " pixels";
    }
    // Both sizes must have been stretched.
    EXPECT_EQ(stretchedCount, 2);
}

TEST(Scaling, LeavesAChannelWithNothingToStretchAsItIs)
{
    // Red is stretched. Green is constant, and blue is so once its two outliers are clipped.
    std::vector<float> samples;
    for (const float red : Ramp(4000))
        samples.insert(samples.end(), {red < 0.5f ? 0.4f : 0.6f, 0.25f, 0.75f});
    // The outliers make the ranges of red and blue exactly 1, so their values stay unnormalised.
    // For blue, the low bound then stops just above 0.75 and the high one just below, which clips
    // all samples to one value.
    samples[0] = samples[2] = 0;
    samples[3] = samples[5] = 1;

    const Bytes bytes = Scaled(samples, 3);
    EXPECT_THAT(Bytes(bytes.begin() + 6, bytes.begin() + 9), ElementsAre(testing::Lt(8), 63, 191));
    EXPECT_THAT(Bytes(bytes.end() - 3, bytes.end()), ElementsAre(testing::Gt(247), 63, 191));
}

// NaN and negative infinity act like the lowest finite value of their channel and infinity like
// the greatest, without disturbing other pixels. In the last case red spans 6e38, more than a
// float holds, and the bytes are those of plain clamping.
TEST(Scaling, KeepsNonFiniteSamplesToThemselves)
{
    std::vector<float> sound;
    for (const float value : Ramp(100))
        sound.insert(sound.end(), 3, value / 2);
    std::vector<float> spoilt = sound;
    // These indices hit red of pixel 10, green of pixel 20 and blue of pixel 30, one in each
    // channel.
    sound[30] = 0, sound[61] = 0.5f, sound[92] = 0;
    spoilt[30] = NAN, spoilt[61] = Infinity, spoilt[92] = -Infinity;
    EXPECT_EQ(Scaled(spoilt, 3), Scaled(sound, 3));

    // A range that overflows.
    EXPECT_THAT(Scaled<float>({3e38f, 0, 1, -3e38f, 0, 1}, 3), ElementsAre(255, 0, 255, 0, 0, 255));
}

} // namespace
} // namespace Tav::Brevo480Vistrel
