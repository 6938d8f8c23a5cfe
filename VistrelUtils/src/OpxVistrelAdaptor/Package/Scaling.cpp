#include "Scaling.h"

#include "ColourLanes.h"
#include "Histogram.h"

#include <CoreUtils/Print.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace Tav::Brevo480Vistrel {

namespace {

constexpr const char* Operation = "Tav::Brevo480Vistrel::Brevo480VistrelAdaptor::Impl::GetScaledImage";
constexpr double NarrowHistogramWidth = 0.66;
constexpr size_t GatherShares = 64;

template <class T>
T ZeroIfNan(T sample)
{
    return std::isnan(sample) ? T{} : sample;
}

/// The clamp-and-scale rule. The product is rounded to the type `Product` before it is cut off.
template <class Product, class T>
uint8_t ClampAndScale(T sample)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<uint8_t>(sample / 257);
    else
        return static_cast<uint8_t>(static_cast<Product>(std::min(sample > 0 ? sample : T{0}, T{1})) * 255);
}

/// The smallest and the largest finite sample.
template <class T>
struct Extent
{
    T min = std::numeric_limits<T>::max();
    T max = std::numeric_limits<T>::lowest();

    void Add(T sample)
    {
        if (!std::isinf(sample))
            *this += {sample, sample};
    }

    void operator+=(const Extent& other)
    {
        min = std::min(min, other.min);
        max = std::max(max, other.max);
    }
};

/// Maps an extent onto 0 to 1, unless its length is close to 1 already.
template <class T>
struct Normalizer
{
    /// Nothing for an extent without a length, or with one beyond single precision.
    static std::optional<Normalizer> For(const Extent<T>& extent)
    {
        const auto range = static_cast<float>(extent.max - extent.min);
        if (!(range > 0) || std::isinf(range))
            return std::nullopt;
        return range >= 0.9 && range <= 1 ? Normalizer{0, 1} : Normalizer{extent.min, range};
    }

    float operator()(T sample) const { return static_cast<float>(sample - min) / range; }

    T min;
    float range;
};

/// One channel of interleaved samples.
template <class T>
class Channel
{
public:
    Channel(std::span<const T> samples, size_t index, size_t stride)
        : m_samples(samples.data()), m_index(index), m_stride(stride)
    {}

    /// Takes the channel's extent, and tells whether it has a histogram to measure.
    bool SetExtent(const Extent<T>& extent)
    {
        m_extent = extent;
        m_normalize = Normalizer<T>::For(extent);
        return m_normalize.has_value();
    }

    bool HasHistogram() const { return m_normalize.has_value(); }

    /// What the samples are normalised with before they are counted. Only for a channel with a histogram.
    Normalization GetNormalization() const { return {static_cast<float>(m_normalize->min), m_normalize->range}; }

    void AddToHistogram(T sample, Histogram& histogram) const { histogram.Add((*m_normalize)(ZeroIfNan(sample))); }

    /// Gives the width of the histogram, or 0 when the channel is constant.
    float SetHistogram(const Histogram& histogram)
    {
        if (!m_normalize)
            return 0;
        m_bounds = histogram.GetHistogramWidth();
        m_stretch = Normalizer<float>::For({ClampHistogram((*m_normalize)(m_extent.min), m_bounds),
                                            ClampHistogram((*m_normalize)(m_extent.max), m_bounds)});
        return m_bounds.high - m_bounds.low;
    }

    /// The numbers of this channel's stretch, when it has one.
    std::optional<ChannelStretch> GetStretch() const
    {
        if (!m_stretch)
            return std::nullopt;
        return ChannelStretch{GetNormalization(), m_bounds.low, m_bounds.high, {m_stretch->min, m_stretch->range}};
    }

    /// Writes this channel's bytes of the pixels from `first` to `end`.
    void Stretch(size_t first, size_t end, uint8_t* output) const
    {
        if (!m_stretch)
            return Convert(first, end, output, ClampAndScale<T, T>);
        Convert(first, end, output, [normalize = *m_normalize, bounds = m_bounds, stretch = *m_stretch](T sample) {
            return ClampAndScale<float>(stretch(ClampHistogram(normalize(ZeroIfNan(sample)), bounds)));
        });
    }

private:
    static float ClampHistogram(float value, const HistogramBounds& bounds)
    {
        return std::min(bounds.high, std::max(bounds.low, value));
    }

    template <class ToByte>
    void Convert(size_t first, size_t end, uint8_t* __restrict output, ToByte toByte) const
    {
        for (size_t at = first * m_stride + m_index; at < end * m_stride; at += m_stride)
            output[at] = toByte(m_samples[at]);
    }

    const T* m_samples;
    size_t m_index;
    size_t m_stride;
    Extent<T> m_extent;
    std::optional<Normalizer<T>> m_normalize;
    HistogramBounds m_bounds;
    std::optional<Normalizer<float>> m_stretch;
};

/// What `N` channels collected.
template <class Collector, size_t N>
struct PerChannel
{
    std::array<Collector, N> channels{};

    void operator+=(const PerChannel& other)
    {
        for (size_t index = 0; index < N; ++index)
            channels[index] += other.channels[index];
    }
};

/// For `GatherChannels`: nothing is collected ahead.
constexpr auto NothingAhead = [](size_t firstPixel, size_t, auto&) { return firstPixel; };

/// Collects `N` channels from `first` on in one pass over the pixels: `add(sample, channel, collector)`. Of each share
/// of the pixels, `ahead(firstPixel, endPixel, collectors)` may collect those up to a pixel that it gives by other
/// means, and `add` takes the rest.
template <class Collector, size_t N, class T, class Add, class Ahead = decltype(NothingAhead)>
void GatherChannels(std::span<const T> input, size_t first, size_t stride, const Add& add,
                    std::vector<Collector>& collected, const Ahead& ahead = NothingAhead)
{
    // Extents and counts come out the same however the pixels are shared, so a few large shares will do: a histogram
    // for each small block would take megabytes.
    const size_t pixels = input.size() / stride;
    const size_t perShare = std::max<size_t>((pixels + GatherShares - 1) / GatherShares, 1);
    std::vector<PerChannel<Collector, N>> shares((pixels + perShare - 1) / perShare);
    ParallelFor(shares.size(), [&](size_t share) {
        PerChannel<Collector, N> sum;
        const size_t end = std::min(pixels, (share + 1) * perShare);
        for (size_t at = ahead(share * perShare, end, sum.channels) * stride + first; at < end * stride; at += stride)
            for (size_t channel = 0; channel < N; ++channel)
                add(input[at + channel], first + channel, sum.channels[channel]);
        shares[share] = sum;
    });
    PerChannel<Collector, N> sum;
    for (const PerChannel<Collector, N>& share : shares)
        sum += share;
    std::copy(sum.channels.begin(), sum.channels.end(), collected.begin() + static_cast<std::ptrdiff_t>(first));
}

/// Collects every channel, those of colour pixels in one pass, where `aheadInColour` may take some of them.
template <class Collector, class T, class Add, class Ahead = decltype(NothingAhead)>
std::vector<Collector> GatherChannels(std::span<const T> input, size_t channelCount, const Add& add,
                                      const Ahead& aheadInColour = NothingAhead)
{
    std::vector<Collector> collected(channelCount);
    if (channelCount == 3)
        GatherChannels<Collector, 3>(input, 0, channelCount, add, collected, aheadInColour);
    else
        for (size_t channel = 0; channel < channelCount; ++channel)
            GatherChannels<Collector, 1>(input, channel, channelCount, add, collected);
    return collected;
}

/// `ClampAndScale` of `input[first]` up to `end`.
template <class Product, class T>
void ClampAndScaleSome(const T* input, size_t first, size_t end, uint8_t* output)
{
    if constexpr (std::is_same_v<T, float> && std::is_same_v<Product, double>)
        first = ClampAndScaleSamples(input, first, end, output);
    std::transform(input + first, input + end, output + first, [](T sample) { return ClampAndScale<Product>(sample); });
}

template <class Product, class T>
void ClampAndScaleAll(std::span<const T> input, uint8_t* output)
{
    ForEachBlock(input.size(),
                 [&](size_t first, size_t end) { ClampAndScaleSome<Product>(input.data(), first, end, output); });
}

/// Whether the channels are the three of colour in floats, which the processor may take four pixels at a time.
template <class T>
constexpr bool IsColour(size_t channelCount)
{
    return std::is_same_v<T, float> && channelCount == 3;
}

template <class T>
void ScaleChannels(std::span<const T> input, size_t channelCount, uint8_t* output)
{
    std::vector<Channel<T>> channels;
    for (size_t index = 0; index < channelCount; ++index)
        channels.emplace_back(input, index, channelCount);
    Print("done splitting\n");

    // Each pass covers all channels, though a wide histogram of one leaves the others unused.
    const std::vector<Extent<T>> extents = GatherChannels<Extent<T>>(
        input, channelCount, [](T sample, size_t, Extent<T>& extent) { extent.Add(ZeroIfNan(sample)); });
    bool anyHistogram = false;
    for (size_t index = 0; index < channelCount; ++index)
        anyHistogram = channels[index].SetExtent(extents[index]) || anyHistogram;
    const auto count = [&](T sample, size_t channel, Histogram& histogram) {
        if (channels[channel].HasHistogram())
            channels[channel].AddToHistogram(sample, histogram);
    };
    const bool countsColour = IsColour<T>(channelCount) && std::ranges::all_of(channels, &Channel<T>::HasHistogram);
    std::array<Normalization, 3> normalize{};
    if (countsColour)
        normalize = {channels[0].GetNormalization(), channels[1].GetNormalization(), channels[2].GetNormalization()};
    const auto countAhead = [&](size_t first, size_t end, std::array<Histogram, 3>& sum) {
        if constexpr (std::is_same_v<T, float>)
            if (countsColour)
                return CountColours(input.data(), first, end, normalize, sum);
        return first;
    };
    const std::vector<Histogram> histograms = anyHistogram
                                                  ? GatherChannels<Histogram>(input, channelCount, count, countAhead)
                                                  : std::vector<Histogram>(channelCount);
    bool narrow = true;
    for (size_t index = 0; index < channelCount; ++index)
        narrow = channels[index].SetHistogram(histograms[index]) < NarrowHistogramWidth && narrow;
    if (!narrow)
        return ClampAndScaleAll<T>(input, output);
    std::optional<std::array<ChannelStretch, 3>> stretch;
    if (IsColour<T>(channelCount) && channels[0].GetStretch() && channels[1].GetStretch() && channels[2].GetStretch())
        stretch = {*channels[0].GetStretch(), *channels[1].GetStretch(), *channels[2].GetStretch()};
    ForEachBlock(input.size() / channelCount, [&](size_t first, size_t end) {
        if constexpr (std::is_same_v<T, float>)
            if (stretch)
                first = StretchColours(input.data(), first, end, *stretch, output);
        for (const Channel<T>& channel : channels)
            channel.Stretch(first, end, output);
    });
}

} // namespace

template <class T>
Status GetScaledImage(std::span<const T> input, int32_t channels, Samples<uint8_t>& output)
{
    const auto channelCount = static_cast<size_t>(std::max(channels, 1));
    input = input.first(input.size() - input.size() % channelCount);
    if (input.empty())
        return TAV_FAILURE_IN(Operation, "Empty input buffer");

    output = Samples<uint8_t>(input.size());
    if (channelCount == 1)
        ClampAndScaleAll<double>(input, output.data());
    else
        ScaleChannels(input, channelCount, output.data());
    return TAV_SUCCESS_IN(Operation);
}

template <class T>
void ScaleSingleChannel(std::span<const T> input, uint8_t* output)
{
    ClampAndScaleSome<double>(input.data(), 0, input.size(), output);
}

template void ScaleSingleChannel(std::span<const uint16_t>, uint8_t*);
template void ScaleSingleChannel(std::span<const float>, uint8_t*);
template void ScaleSingleChannel(std::span<const double>, uint8_t*);

template Status GetScaledImage(std::span<const uint16_t>, int32_t, Samples<uint8_t>&);
template Status GetScaledImage(std::span<const float>, int32_t, Samples<uint8_t>&);
template Status GetScaledImage(std::span<const double>, int32_t, Samples<uint8_t>&);

} // namespace Tav::Brevo480Vistrel
