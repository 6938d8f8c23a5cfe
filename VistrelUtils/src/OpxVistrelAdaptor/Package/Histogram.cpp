#include "Histogram.h"

#include <algorithm>
#include <numeric>

namespace Tav::Brevo480Vistrel {

Histogram& Histogram::operator+=(const Histogram& other)
{
    for (size_t bin = 0; bin <= Steps; ++bin)
        for (size_t side = 0; side < m_bins[bin].size(); ++side)
            m_bins[bin][side] += other.m_bins[bin][side];
    return *this;
}

HistogramBounds Histogram::GetHistogramWidth() const
{
    std::array<uint64_t, Steps + 1> belowLow{}, upToHigh{};
    uint64_t count = 0;
    for (size_t bin = 0; bin <= Steps; ++bin)
    {
        const auto& counts = m_bins[bin];
        belowLow[bin] = count + counts[BelowLow] + counts[BelowLow | AboveHigh];
        upToHigh[bin] = count + counts[0] + counts[BelowLow];
        count = std::accumulate(counts.begin(), counts.end(), count);
    }

    // The value of rank r lies below a bound exactly when more than r values do.
    const auto limit = static_cast<uint64_t>(static_cast<float>(count) * 0.1f);
    size_t low = 1, high = Steps - 1;
    uint64_t outside = 0;
    for (uint64_t rank = 0; rank + 1 + count / 2 < count && low <= high; ++rank)
    {
        // Until a bound takes a step, each rank counts one value outside on either side: those ranks are skipped.
        const uint64_t lowSteps = std::max(rank, belowLow[low]), highSteps = std::max(rank, count - upToHigh[high]);
        if (const uint64_t still = std::min({lowSteps, highSteps, count - 1 - count / 2}) - rank; still > 0)
        {
            if (outside + 2 * still >= limit)
                break;
            outside += 2 * still;
            rank += still - 1;
            continue;
        }

        if (belowLow[low] > rank)
            ++outside;
        else
            ++low;
        if (outside >= limit)
            break;

        if (upToHigh[high] > count - 1 - rank)
            --high;
        else if (++outside >= limit)
            break;
    }
    return {Highs[high], Lows[low]};
}

} // namespace Tav::Brevo480Vistrel
