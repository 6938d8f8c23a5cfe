#include "CoreUtils/LargeBlocks.h"

#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <memory>

namespace Tav {

namespace {

/// A face of 2048 x 2048 pixels of four bytes takes 16 MiB, and glibc maps no larger block from its arenas. A panorama
/// of 8192 x 4096 of three bytes takes 96 MiB.
constexpr uint64_t LargeBlock = 4 << 20, KeptBlock = 32 << 20, PanoramaBlock = 64 << 20;

/// Free memory that may stay at the top of an arena. Freed blocks wait between jobs for `GiveBackFreedBlocks`.
constexpr uint64_t KeptFreeMemory = uint64_t{1} << 30;

/// The jobs that have been queued and have not answered yet, in all of the host's threads that load the module.
std::atomic<int> pendingJobs{0};

/// Only the pages that lie wholly inside the block, and only for a block of `smallest` bytes or more.
void Advise(void* block, uint64_t bytes, uint64_t smallest, int advice)
{
    constexpr size_t Page = 4096;
    size_t rest = bytes;
    if (block && bytes >= smallest && std::align(Page, Page, block, rest))
        madvise(block, rest / Page * Page, advice);
}

} // namespace

void KeepFreedBlocks()
{
    mallopt(M_MMAP_THRESHOLD, KeptBlock);
    mallopt(M_TRIM_THRESHOLD, KeptFreeMemory);
}

void GiveBackFreedBlocks()
{
    malloc_trim(0);
}

void JobQueued()
{
    ++pendingJobs;
}

bool JobAnswered()
{
    return --pendingJobs == 0;
}

void PreferHugePages(void* block, uint64_t bytes)
{
    Advise(block, bytes, PanoramaBlock, MADV_HUGEPAGE);
}

void LetGo(void* block, uint64_t bytes)
{
    if (pendingJobs > 1)
        Advise(block, bytes, LargeBlock, MADV_DONTNEED);
}

} // namespace Tav
