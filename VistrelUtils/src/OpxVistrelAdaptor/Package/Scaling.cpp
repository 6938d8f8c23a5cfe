#include "Scaling.h"

#include "Histogram.h"

#include <CoreUtils/Print.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

    /// The minimum and the range that the samples are normalised with before they are counted.
    std::pair<float, float> GetNormalization() const
    {
        return {static_cast<float>(m_normalize->min), m_normalize->range};
    }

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
    struct Steps
    {
        float min, range, low, high, stretchedMin, stretchedRange;
    };
    std::optional<Steps> GetSteps() const
    {
        if (!m_stretch)
            return std::nullopt;
        return Steps{static_cast<float>(m_normalize->min),
                     m_normalize->range,
                     m_bounds.low,
                     m_bounds.high,
                     m_stretch->min,
                     m_stretch->range};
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

#if defined(__SSE2__)

/// `Channel<float>::Stretch` of three channels at once, four pixels at a time, up to the last whole four: the same
/// steps on each sample, in the same order and precision, so the bytes are the same. Gives where it stopped.
size_t StretchColours(const float* samples, size_t first, size_t end, const std::array<Channel<float>::Steps, 3>& steps,
                      uint8_t* output)
{
    // Twelve samples a turn, in three vectors whose lanes hold the channels 0 1 2 0, 1 2 0 1 and 2 0 1 2.
    struct Lanes
    {
        __m128 min, range, low, high, stretchedMin, stretchedRange;
    };
    std::array<Lanes, 3> lanes;
    for (size_t vector = 0; vector < lanes.size(); ++vector)
    {
        const auto lane = [&](float Channel<float>::Steps::*step) {
            return _mm_setr_ps(steps[(4 * vector) % 3].*step, steps[(4 * vector + 1) % 3].*step,
                               steps[(4 * vector + 2) % 3].*step, steps[(4 * vector + 3) % 3].*step);
        };
        using S = Channel<float>::Steps;
        lanes[vector] = {lane(&S::min),  lane(&S::range),        lane(&S::low),
                         lane(&S::high), lane(&S::stretchedMin), lane(&S::stretchedRange)};
    }
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), full = _mm_set1_ps(255);
    size_t pixel = first;
    for (; pixel + 4 <= end; pixel += 4)
    {
        __m128i bytes[3];
        for (size_t vector = 0; vector < lanes.size(); ++vector)
        {
            const Lanes& at = lanes[vector];
            const __m128 sample = _mm_loadu_ps(samples + 3 * pixel + 4 * vector);
            const __m128 known = _mm_andnot_ps(_mm_cmpunord_ps(sample, sample), sample); // NaN counts as 0
            const __m128 normalized = _mm_div_ps(_mm_sub_ps(known, at.min), at.range);
            const __m128 clamped = _mm_min_ps(_mm_max_ps(normalized, at.low), at.high);
            const __m128 stretched = _mm_div_ps(_mm_sub_ps(clamped, at.stretchedMin), at.stretchedRange);
            const __m128 scaled = _mm_mul_ps(_mm_min_ps(_mm_max_ps(stretched, zero), one), full);
            bytes[vector] = _mm_cvttps_epi32(scaled);
        }
        const __m128i packed =
            _mm_packus_epi16(_mm_packs_epi32(bytes[0], bytes[1]), _mm_packs_epi32(bytes[2], bytes[2]));
        alignas(16) std::array<uint8_t, 16> turn;
        _mm_store_si128(reinterpret_cast<__m128i*>(turn.data()), packed);
        std::copy_n(turn.data(), 12, output + 3 * pixel);
    }
    return pixel;
}

/// The histograms of three float channels, as `Channel::AddToHistogram` fills them, four pixels at a time. `steps`
/// holds the minimum and the range of each channel's normalisation.
void AddColoursToHistograms(const float* samples, size_t first, size_t end,
                            const std::array<std::pair<float, float>, 3>& steps, std::array<Histogram, 3>& histograms)
{
    __m128 min[3], range[3];
    for (size_t vector = 0; vector < 3; ++vector)
    {
        const auto& [a, b, c, d] = std::array{steps[(4 * vector) % 3], steps[(4 * vector + 1) % 3],
                                              steps[(4 * vector + 2) % 3], steps[(4 * vector + 3) % 3]};
        min[vector] = _mm_setr_ps(a.first, b.first, c.first, d.first);
        range[vector] = _mm_setr_ps(a.second, b.second, c.second, d.second);
    }
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), steps200 = _mm_set1_ps(Histogram::Steps),
                 half = _mm_set1_ps(0.5f);
    size_t pixel = first;
    for (; pixel + 4 <= end; pixel += 4)
    {
        alignas(16) std::array<float, 12> values;
        alignas(16) std::array<int32_t, 12> bins;
        for (size_t vector = 0; vector < 3; ++vector)
        {
            const __m128 sample = _mm_loadu_ps(samples + 3 * pixel + 4 * vector);
            const __m128 known = _mm_andnot_ps(_mm_cmpunord_ps(sample, sample), sample); // NaN counts as 0
            const __m128 value = _mm_div_ps(_mm_sub_ps(known, min[vector]), range[vector]);
            const __m128 scaled = _mm_add_ps(_mm_mul_ps(_mm_min_ps(_mm_max_ps(value, zero), one), steps200), half);
            _mm_store_ps(&values[4 * vector], value);
            _mm_store_si128(reinterpret_cast<__m128i*>(&bins[4 * vector]), _mm_cvttps_epi32(scaled));
        }
        for (size_t at = 0; at < values.size(); at += 3)
            for (size_t channel = 0; channel < 3; ++channel)
                histograms[channel].AddToBin(static_cast<size_t>(bins[at + channel]), values[at + channel]);
    }
    for (; pixel < end; ++pixel)
        for (size_t channel = 0; channel < 3; ++channel)
        {
            const float sample = samples[3 * pixel + channel];
            const auto& [least, span] = steps[channel];
            histograms[channel].Add((ZeroIfNan(sample) - least) / span);
        }
}

#endif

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

/// Collects `N` channels from `first` on in one pass over the pixels: `add(sample, channel, collector)`.
template <class Collector, size_t N, class T, class Add>
void GatherChannels(std::span<const T> input, size_t first, size_t stride, const Add& add,
                    std::vector<Collector>& collected)
{
    // Extents and counts come out the same however the pixels are shared, so a few large shares will do: a histogram
    // for each small block would take megabytes.
    const size_t pixels = input.size() / stride;
    const size_t perShare = std::max<size_t>((pixels + GatherShares - 1) / GatherShares, 1);
    std::vector<PerChannel<Collector, N>> shares((pixels + perShare - 1) / perShare);
    ParallelFor(shares.size(), [&](size_t share) {
        PerChannel<Collector, N> sum;
        const size_t end = std::min(pixels, (share + 1) * perShare);
        for (size_t at = share * perShare * stride + first; at < end * stride; at += stride)
            for (size_t channel = 0; channel < N; ++channel)
                add(input[at + channel], first + channel, sum.channels[channel]);
        shares[share] = sum;
    });
    PerChannel<Collector, N> sum;
    for (const PerChannel<Collector, N>& share : shares)
        sum += share;
    std::copy(sum.channels.begin(), sum.channels.end(), collected.begin() + static_cast<std::ptrdiff_t>(first));
}

/// Collects every channel, those of colour pixels in one pass.
template <class Collector, class T, class Add>
std::vector<Collector> GatherChannels(std::span<const T> input, size_t channelCount, const Add& add)
{
    std::vector<Collector> collected(channelCount);
    if (channelCount == 3)
        GatherChannels<Collector, 3>(input, 0, channelCount, add, collected);
    else
        for (size_t channel = 0; channel < channelCount; ++channel)
            GatherChannels<Collector, 1>(input, channel, channelCount, add, collected);
    return collected;
}

template <class Product, class T>
void ClampAndScaleAll(std::span<const T> input, uint8_t* output)
{
    ForEachBlock(input.size(), [&](size_t first, size_t end) {
        std::transform(input.data() + first, input.data() + end, output + first,
                       [](T sample) { return ClampAndScale<Product>(sample); });
    });
}

/// Whether all of three channels of floats have histograms, which the processor can then count four pixels at a time.
template <class T>
bool IsColourOfFloats(const std::vector<Channel<T>>& channels)
{
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>)
        return channels.size() == 3 && std::ranges::all_of(channels, &Channel<T>::HasHistogram);
#endif
    return false;
}

/// `GatherChannels` of histograms for such channels.
template <class T>
std::vector<Histogram> GatherColourHistograms(std::span<const T> input, const std::vector<Channel<T>>& channels)
{
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>)
    {
        const std::array steps{channels[0].GetNormalization(), channels[1].GetNormalization(),
                               channels[2].GetNormalization()};
        const size_t pixels = input.size() / 3;
        const size_t perShare = std::max<size_t>((pixels + GatherShares - 1) / GatherShares, 1);
        std::vector<std::array<Histogram, 3>> shares((pixels + perShare - 1) / perShare);
        ParallelFor(shares.size(), [&](size_t share) {
            std::array<Histogram, 3> sum;
            AddColoursToHistograms(input.data(), share * perShare, std::min(pixels, (share + 1) * perShare), steps,
                                   sum);
            shares[share] = sum;
        });
        std::vector<Histogram> histograms(3);
        for (const std::array<Histogram, 3>& share : shares)
            for (size_t channel = 0; channel < 3; ++channel)
                histograms[channel] += share[channel];
        return histograms;
    }
#endif
    (void)input;
    (void)channels;
    return {};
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
    std::vector<Histogram> histograms(channelCount);
    if (IsColourOfFloats<T>(channels))
        histograms = GatherColourHistograms(input, channels);
    else if (anyHistogram)
        histograms =
            GatherChannels<Histogram>(input, channelCount, [&](T sample, size_t channel, Histogram& histogram) {
                if (channels[channel].HasHistogram())
                    channels[channel].AddToHistogram(sample, histogram);
            });
    bool narrow = true;
    for (size_t index = 0; index < channelCount; ++index)
        narrow = channels[index].SetHistogram(histograms[index]) < NarrowHistogramWidth && narrow;
    if (!narrow)
        return ClampAndScaleAll<T>(input, output);
    std::optional<std::array<Channel<float>::Steps, 3>> colourSteps;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>)
        if (channelCount == 3 && channels[0].GetSteps() && channels[1].GetSteps() && channels[2].GetSteps())
            colourSteps = {*channels[0].GetSteps(), *channels[1].GetSteps(), *channels[2].GetSteps()};
#endif
    ForEachBlock(input.size() / channelCount, [&](size_t first, size_t end) {
#if defined(__SSE2__)
        if constexpr (std::is_same_v<T, float>)
            if (colourSteps)
                first = StretchColours(input.data(), first, end, *colourSteps, output);
#endif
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
    std::ranges::transform(input, output, [](T sample) { return ClampAndScale<double>(sample); });
}

template void ScaleSingleChannel(std::span<const uint16_t>, uint8_t*);
template void ScaleSingleChannel(std::span<const float>, uint8_t*);
template void ScaleSingleChannel(std::span<const double>, uint8_t*);

template Status GetScaledImage(std::span<const uint16_t>, int32_t, Samples<uint8_t>&);
template Status GetScaledImage(std::span<const float>, int32_t, Samples<uint8_t>&);
template Status GetScaledImage(std::span<const double>, int32_t, Samples<uint8_t>&);

} // namespace Tav::Brevo480Vistrel
