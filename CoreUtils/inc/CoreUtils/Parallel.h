#pragma once

#include "CoreUtils/Status.h"

#include <cstddef>
#include <functional>

namespace Tav {

/// Starts the team of threads that loops share, unless it is there, and returns once each of them has its
/// thread-local data. A host calls it when it loads this code, while there is memory for that; otherwise the first
/// loop does. Loops from any thread may share the team at once.
void StartThreads();

/// Runs `task` for every index below `count` on the calling thread and the team; inside another such loop, on the
/// calling thread alone.
///
/// The outcome does not depend on the number of threads: every task runs, what the tasks `Print` appears afterwards
/// in index order, and of their exceptions that of the lowest index is thrown again on the calling thread. When an
/// allocation failed in a task, the calling thread counts one too; when one did, or a task left errno at ENOMEM, the
/// calling thread's errno is ENOMEM afterwards.
void ParallelFor(size_t count, const std::function<void(size_t)>& task);

/// `ParallelFor` for tasks that can fail. Gives the failure of the lowest index.
Status ParallelTry(size_t count, const std::function<Status(size_t)>& task);

} // namespace Tav
