#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace Tav::Brevo480Vistrel {

struct HistogramBounds
{
    float high = 0;
    float low = 0;
};

/// Finds the bounds that leave a tenth of a normalised channel outside, without keeping or sorting its values.
///
/// The bounds move in steps of 1/200, so it is enough to know how many values lie beyond each step. Bin b takes the
/// values nearest to b/200, told apart by how they compare with the one low and the one high bound found there.
class Histogram
{
public:
    static constexpr size_t Steps = 200;

    /// `value` must not be NaN.
    void Add(float value)
    {
        AddToBin(static_cast<size_t>(static_cast<int>(std::min(std::max(value, 0.0f), 1.0f) * Steps + 0.5f)), value);
    }

    /// `Add` for a caller that found the value's bin by the same steps, such as one that finds several at once.
    void AddToBin(size_t bin, float value)
    {
        ++m_bins[bin][(value < Lows[bin] ? BelowLow : 0) | (value > Highs[bin] ? AboveHigh : 0)];
    }

    Histogram& operator+=(const Histogram& other);

    /// Walks inwards from both ends of the sorted values at once. A bound takes a step for each value that lies
    /// inside it; those outside are counted, up to the tenth. The walk also ends where the bounds meet, which leaves
    /// `high` at or below `low`.
    HistogramBounds GetHistogramWidth() const;

private:
    static constexpr float Step = 0.005f;
    static constexpr size_t BelowLow = 1;
    static constexpr size_t AboveHigh = 2;

    // The bounds are running sums in single precision, and so differ a little from b/200 and from each other.
    static constexpr auto Lows = [] {
        std::array<float, Steps + 1> lows{};
        for (size_t bin = 1; bin <= Steps; ++bin)
            lows[bin] = lows[bin - 1] + Step;
        return lows;
    }();
    static constexpr auto Highs = [] {
        std::array<float, Steps + 1> highs{};
        highs[Steps] = 1;
        highs[Steps - 1] = 0.995f;
        for (size_t bin = Steps - 1; bin > 0; --bin)
            highs[bin - 1] = highs[bin] - Step;
        return highs;
    }();

    std::array<std::array<uint64_t, 4>, Steps + 1> m_bins{};
};

} // namespace Tav::Brevo480Vistrel
