#include "CoreUtils/LargeBlocks.h"

#include <memory>
#include <sys/mman.h>

namespace Tav {

namespace {

/// Only the pages that lie wholly inside the block are touched.
void Advise(void* block, uint64_t bytes, int advice)
{
    constexpr uint64_t LargeBlock = 4 << 20;
    constexpr size_t Page = 4096;
    size_t rest = bytes;
    if (block && bytes >= LargeBlock && std::align(Page, Page, block, rest))
        madvise(block, rest / Page * Page, advice);
}

} // namespace

void PreferHugePages(void* block, uint64_t bytes)
{
    Advise(block, bytes, MADV_HUGEPAGE);
}

void ReturnPages(void* block, uint64_t bytes)
{
    Advise(block, bytes, MADV_DONTNEED);
}

} // namespace Tav
