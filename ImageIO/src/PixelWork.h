#pragma once

#include <CoreUtils/Matrix.h>
#include <CoreUtils/Parallel.h>

#include <algorithm>

namespace Tav::ImageIO {

/// Calls `work(first, end)` in parallel for runs of `count` items, each run long enough to be worth a thread.
template <class Work>
void ForEachRun(uint64_t count, uint64_t pixelsPerItem, const Work& work)
{
    constexpr uint64_t PixelsPerRun = 1 << 16;
    const uint64_t length = std::max<uint64_t>(PixelsPerRun / pixelsPerItem, 1);
    ParallelFor((count + length - 1) / length,
                [&](size_t run) { work(run * length, std::min<uint64_t>((run + 1) * length, count)); });
}

/// Calls `work(row)` for every row of an image that is not empty, in parallel.
template <class Work>
void ForEachRow(const Matrix& image, const Work& work)
{
    ForEachRun(image.GetNumRows(), image.GetNumCols(), [&](uint64_t first, uint64_t end) {
        for (uint64_t row = first; row < end; ++row)
            work(row);
    });
}

/// Hands the pixels of `from` to `to`, which keeps its own metadata.
inline void AdoptPixels(Matrix from, Matrix& to)
{
    from.SetMetadata(std::move(to.GetMetadata()));
    to = std::move(from);
}

/// Sizes `target` to take pixels computed from `source`, which must be a matrix of its own. Storage is kept unless
/// the two share it.
inline Status PrepareTarget(const Matrix& source, const TypeInfo& type, uint64_t rows, uint64_t cols, Matrix& target)
{
    if (target.GetRow(0) == source.GetRow(0))
        AdoptPixels(Matrix(), target);
    return target.SetCapacity(type, rows, cols);
}

} // namespace Tav::ImageIO
