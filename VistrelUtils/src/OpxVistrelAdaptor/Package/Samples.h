#pragma once

#include <CoreUtils/Array.h>
#include <CoreUtils/Parallel.h>

#include <algorithm>
#include <span>
#include <vector>

namespace Tav::Brevo480Vistrel {

/// Pixels, row after row, with the channels of each side by side. They are not initialised, so that a large buffer is
/// first touched by the threads that fill it.
template <Scalar T>
class Samples : public std::span<T>
{
public:
    Samples() = default;

    explicit Samples(size_t count)
    {
        if (!m_storage.Reserve(TypeInfo::Of<T>(), count))
            throw std::bad_alloc();
        std::span<T>::operator=({static_cast<T*>(m_storage.GetData()), count});
    }

private:
    Array m_storage;
};

/// The pixels in one share of parallel work. It is fixed, so that sums do not depend on the number of threads.
constexpr size_t BlockSize = size_t{1} << 16;

/// Runs `work(first, end)` in parallel on the blocks of `count` pixels.
template <class Work>
void ForEachBlock(size_t count, const Work& work)
{
    ParallelFor((count + BlockSize - 1) / BlockSize,
                [&](size_t block) { work(block * BlockSize, std::min(count, (block + 1) * BlockSize)); });
}

/// The sum, by `+=` and in order, of what `work(first, end)` gives for each block.
template <class Work>
auto SumOverBlocks(size_t count, const Work& work)
{
    using Sum = decltype(work(count, count));
    std::vector<Sum> parts((count + BlockSize - 1) / BlockSize);
    ForEachBlock(count, [&](size_t first, size_t end) { parts[first / BlockSize] = work(first, end); });
    Sum sum{};
    for (const Sum& part : parts)
        sum += part;
    return sum;
}

} // namespace Tav::Brevo480Vistrel
