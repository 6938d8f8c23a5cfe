#pragma once

#include <CoreUtils/Parallel.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Tav::Brevo480Vistrel {

/// Leaves new elements as it finds them, so that a large buffer is first touched by the threads that fill it.
template <class T>
struct UninitializedAllocator
{
    using value_type = T;

    T* allocate(size_t count) { return std::allocator<T>().allocate(count); }
    void deallocate(T* data, size_t count) { std::allocator<T>().deallocate(data, count); }
    void construct(T*) {}
    bool operator==(const UninitializedAllocator&) const = default;
};

/// Pixels, row after row, with the channels of each side by side.
template <class T>
using Samples = std::vector<T, UninitializedAllocator<T>>;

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
