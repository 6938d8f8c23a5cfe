#pragma once

#include "CoreUtils/Status.h"

#include <cerrno>
#include <cstdint>
#include <new>

namespace Tav {

/// Makes the libraries that are loaded now count, on the thread that made it, each allocation of theirs that fails:
/// those of malloc and its kin, and of the calls of the C library that allocate for their caller. The program, the
/// loader and the C library itself are left as they are, and so are libraries loaded later.
///
/// Libraries report a lack of memory as they report bad data, or go on without the block they wanted, and a job must
/// not take either for the truth about its input. A host calls this once, when it loads this code, after the codecs
/// have loaded what they load. Safe to call again.
void WatchAllocations();

/// How many allocations of this thread have failed, as far as the watch or the thread's own code saw, including those
/// of the loops' tasks that it waited for. It only grows, so a caller compares it before and after some work.
uint64_t FailedAllocations();

/// Counts a failure that no watched call saw, such as a mapping that the system refused for want of memory.
void NoteFailedAllocation();

/// Gives the status of `work`, but throws std::bad_alloc when it failed and an allocation of this thread failed during
/// it, or it left errno at ENOMEM, as the allocators that no watch sees do.
template <class Work>
Status ThrowIfOutOfMemory(const Work& work)
{
    const uint64_t before = FailedAllocations();
    errno = 0;
    const Status status = work();
    if (!status.IsOk() && (errno == ENOMEM || FailedAllocations() != before))
        throw std::bad_alloc();
    return status;
}

} // namespace Tav
