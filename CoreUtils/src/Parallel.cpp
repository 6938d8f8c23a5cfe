#include "CoreUtils/Parallel.h"

#include "CoreUtils/Print.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace Tav {

namespace {

/// Whether this thread is working on a loop's tasks already.
thread_local bool insideLoop = false;

/// How many threads a loop may use: OMP_NUM_THREADS, or what omp_set_num_threads gave this thread, or the number of
/// processors.
size_t TeamSize(size_t count)
{
    return insideLoop || count < 2 ? 1 : std::min<size_t>(count, std::max(omp_get_max_threads(), 1));
}

} // namespace

// The team is made for each loop, of std::thread, and not by OpenMP: when the system refuses a thread, as it does
// under an address-space limit, libgomp ends the whole process, and with it the host. Here the threads that could be
// started do the work, down to the calling thread alone. A loop covers a face or an image, milliseconds of work or
// more, so starting its threads costs little: jobs took as long as on OpenMP's team.
void ParallelFor(size_t count, const std::function<void(size_t)>& task)
{
    struct Outcome
    {
        std::string printed;
        std::exception_ptr thrown;
    };
    std::vector<Outcome> outcomes(count);
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        const bool outer = std::exchange(insideLoop, true);
        for (size_t index; (index = next++) < count;)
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
        insideLoop = outer;
    };

    {
        std::vector<std::jthread> helpers;
        try
        {
            const size_t size = TeamSize(count);
            helpers.reserve(size - 1);
            while (helpers.size() + 1 < size)
                helpers.emplace_back(work);
        }
        catch (const std::system_error&)
        {}
        catch (const std::bad_alloc&)
        {}
        work();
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
