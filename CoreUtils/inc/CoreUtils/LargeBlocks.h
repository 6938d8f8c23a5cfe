#pragma once

#include <cstdint>

// Advice to the kernel on heap blocks of an image's size or larger. For smaller ones it would cost more than it saves,
// and nothing is done.
namespace Tav {

/// For a block that is about to be filled. Only a block of a whole panorama's size or more takes huge pages: a fresh
/// huge page costs several times what its small pages do, most of all while other threads fault theirs in, as the
/// tasks of a job do with their faces, whereas a panorama's pixels are read all over, where huge pages save the most.
void PreferHugePages(void* block, uint64_t bytes);

/// For a block that is about to be freed; its contents are lost. glibc would keep it resident in the arena of whichever
/// thread made it, and so in time keep one in every arena.
void ReturnPages(void* block, uint64_t bytes);

} // namespace Tav
