#pragma once

#include <cstdint>

// How the blocks of a job's images come and go. Fresh pages are much of the cost of a job, as the system zeroes each
// one, so a job that runs alone reuses the blocks that its faces and layers leave, and they go back once no job runs.
namespace Tav {

/// Has malloc keep the blocks that are freed, up to 32 MiB each, for the next of their size, rather than give them to
/// the system at once and map them anew. Larger ones, such as a panorama's, still come and go with their pages. Called
/// once, when the team of threads starts.
void KeepFreedBlocks();

/// Gives malloc's free pages back to the system: for when no job runs, since it slows those that do.
void GiveBackFreedBlocks();

/// Counts the jobs that have been queued and have not answered. `JobAnswered` tells whether that was the last.
void JobQueued();
bool JobAnswered();

/// For a block that is about to be freed. While jobs run at once, its pages go back to the system at once: the
/// arenas that they share would otherwise keep the blocks of each, and their memory would add up.
void LetGo(void* block, uint64_t bytes);

/// For a block that is about to be filled. Only a block of a whole panorama's size or more takes huge pages: a fresh
/// huge page costs several times what its small pages do, most of all while other threads fault theirs in, as the
/// tasks of a job do with their faces. With huge pages for its faces, the packing of a setup took a quarter longer; a
/// package's panoramas, whose pixels are read all over, still convert faster with them.
void PreferHugePages(void* block, uint64_t bytes);

} // namespace Tav
