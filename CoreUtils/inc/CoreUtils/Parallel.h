#pragma once

#include "CoreUtils/Status.h"

#include <cstddef>
#include <functional>

namespace Tav {

/// Starts the team of threads that loops share, unless it is there, and returns once each of them has its
/// thread-local data. A host calls it when it loads this code, while there is memory for that; otherwise the first
/// loop does. Loops from any thread may share the team at once.
void StartThreads();

/// Runs `task` for every index below `count` on the calling thread and the team. A loop inside another loop's task is
/// shared with the team too, and the outermost loop's limit on threads holds for all the loops inside it.
///
/// The outcome does not depend on the number of threads: every task runs, what the tasks `Print` appears afterwards
/// in index order, and of their exceptions that of the lowest index is thrown again on the calling thread. When an
/// allocation failed in a task, the calling thread counts one too; when one did, or a task left errno at ENOMEM, the
/// calling thread's errno is ENOMEM afterwards.
///
/// Tasks start in no promised order, and any may be the last to start: a task must never wait for another of its own
/// loop to start, to reach a point or to end. What an order needs is settled before the loop, or taken as one task. A
/// task may wait only for what work already under way gives back without waiting itself, such as the room of a
/// JPEG XR helper that runs.
void ParallelFor(size_t count, const std::function<void(size_t)>& task);

/// How many threads may work at once on the loops of this thread's tree: the outermost loop's limit within a loop's
/// task, or what a loop started here would have. Work that runs outside the team, such as helper processes, keeps
/// to it as well.
size_t ThreadLimit();

/// `ParallelFor` for tasks that can fail. Gives the failure of the lowest index.
Status ParallelTry(size_t count, const std::function<Status(size_t)>& task);

/// Takes steps that would otherwise be taken one after another all at once, each into a `StepOutcome`, and gives them
/// back by `GiveBackInOrder`: what they print appears in their order, up to the first step that fails or throws, whose
/// failure is returned, or its exception thrown again; what the steps after it printed is dropped. Those steps may
/// still have run.
Status ParallelSteps(size_t count, const std::function<Status(size_t)>& step);

} // namespace Tav
