#pragma once

#include <cstdint>

// How the blocks of a job's images come and go. Fresh pages are much of the cost of a job, as the system zeroes each
// one, so a job reuses the blocks that its faces and layers leave, and gives them back once no job runs.
namespace Tav {

/// Has malloc keep the blocks that are freed, up to 32 MiB each, for the next of their size, rather than give them to
/// the system at once and map them anew. Larger ones, such as a panorama's, still come and go with their pages. Called
/// once, when the team of threads starts.
void KeepFreedBlocks();

/// Gives malloc's free pages back to the system: for when no job runs, since it slows those that do.
void GiveBackFreedBlocks();

/// For a block that is about to be filled. Only a block of a whole panorama's size or more takes huge pages: a fresh
/// huge page costs several times what its small pages do, most of all while other threads fault theirs in, as the
/// tasks of a job do with their faces. With huge pages for its faces, the packing of a setup took a quarter longer; a
/// package's panoramas, whose pixels are read all over, still convert faster with them.
void PreferHugePages(void* block, uint64_t bytes);

} // namespace Tav
