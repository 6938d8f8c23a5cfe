#pragma once

#include <cstdint>

// Advice to the kernel on heap blocks of an image's size. For smaller ones it would cost more than it saves, and
// nothing is done.
namespace Tav {

/// For a block that is about to be filled: page faults are much of the cost of a fresh image.
void PreferHugePages(void* block, uint64_t bytes);

/// For a block that is about to be freed; its contents are lost. glibc would keep it resident in the arena of whichever
/// thread made it, and so in time keep one in every arena.
void ReturnPages(void* block, uint64_t bytes);

} // namespace Tav
