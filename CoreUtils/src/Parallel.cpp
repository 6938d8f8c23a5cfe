#include "CoreUtils/Parallel.h"

#include "CoreUtils/Print.h"

#include <omp.h>

#include <exception>
#include <mutex>
#include <vector>

namespace Tav {

namespace {

/// libgomp's idle threads spin for milliseconds, unless it has more threads than the machine has cores. The spinning
/// takes those cores from the host, and beside a few busy processes it made a job of small faces nine times slower.
int TeamSize()
{
    const int threads = omp_get_max_threads();
    return threads > 1 && threads == omp_get_num_procs() ? threads + 1 : threads;
}

} // namespace

void ParallelFor(size_t count, const std::function<void(size_t)>& task)
{
    struct Outcome
    {
        std::string printed;
        std::exception_ptr thrown;
    };
    std::vector<Outcome> outcomes(count);

#pragma omp parallel for schedule(dynamic) num_threads(TeamSize()) if (count > 1)
    for (size_t index = 0; index < count; ++index)
    {
        try
        {
            const PrintDiversion diversion(outcomes[index].printed);
            task(index);
        }
        catch (...)
        {
            outcomes[index].thrown = std::current_exception();
        }
    }

    for (const Outcome& outcome : outcomes)
        if (!outcome.printed.empty())
            Print("%s", outcome.printed.c_str());
    for (const Outcome& outcome : outcomes)
        if (outcome.thrown)
            std::rethrow_exception(outcome.thrown);
}

Status ParallelTry(size_t count, const std::function<Status(size_t)>& task)
{
    std::mutex mutex;
    size_t failedIndex = count;
    Status result = TAV_SUCCESS();
    ParallelFor(count, [&](size_t index) {
        const Status status = task(index);
        if (status.IsOk())
            return;
        const std::lock_guard lock(mutex);
        if (index < failedIndex)
        {
            failedIndex = index;
            result = status;
        }
    });
    return result;
}

} // namespace Tav
