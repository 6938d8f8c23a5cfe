#pragma once

#include "CoreUtils/Status.h"

#include <cstddef>
#include <functional>

namespace Tav {

/// Runs `task` for every index below `count` on a team of threads; inside another such loop, on the calling thread.
///
/// The outcome does not depend on the number of threads: every task runs, what the tasks `Print` appears afterwards
/// in index order, and of their exceptions that of the lowest index is thrown again on the calling thread.
void ParallelFor(size_t count, const std::function<void(size_t)>& task);

/// `ParallelFor` for tasks that can fail. Gives the failure of the lowest index.
Status ParallelTry(size_t count, const std::function<Status(size_t)>& task);

} // namespace Tav
