#include "CoreUtils/LargeBlocks.h"

#include <memory>
#include <sys/mman.h>

namespace Tav {

namespace {

/// A face of 2048 x 2048 pixels of four bytes takes 16 MiB, a panorama of 8192 x 4096 of three bytes 96 MiB.
constexpr uint64_t LargeBlock = 4 << 20, PanoramaBlock = 64 << 20;

/// Only the pages that lie wholly inside the block are touched.
void Advise(void* block, uint64_t bytes, uint64_t smallest, int advice)
{
    constexpr size_t Page = 4096;
    size_t rest = bytes;
    if (block && bytes >= smallest && std::align(Page, Page, block, rest))
        madvise(block, rest / Page * Page, advice);
}

} // namespace

void PreferHugePages(void* block, uint64_t bytes)
{
    Advise(block, bytes, PanoramaBlock, MADV_HUGEPAGE);
}

void ReturnPages(void* block, uint64_t bytes)
{
    Advise(block, bytes, LargeBlock, MADV_DONTNEED);
}

} // namespace Tav
