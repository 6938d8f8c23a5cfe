#include "CoreUtils/Parallel.h"

#include "CoreUtils/OutOfMemory.h"
#include "CoreUtils/Print.h"
#include "CoreUtils/ThreadLocals.h"

#include <malloc.h>
#include <omp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace Tav {

namespace {

/// Whether this thread is working on a loop's tasks already. In the static block, which a thread gets with its start:
/// a copy made on first use could fail for want of memory, and that would end the process.
[[gnu::tls_model("initial-exec")]] thread_local bool insideLoop = false;

/// How many of malloc's arenas the threads of the process may share in all. By default glibc gives up to eight for each
/// processor, each of which reserves 64 MiB of address space; a team of threads would then map a gigabyte more on a
/// machine with 16 cores, and a limit on the address space that holds on one machine would fail jobs on a larger one.
/// Pixel work allocates little and in large blocks, so a few arenas serve it as well.
constexpr int SharedArenas = 2;

/// The bytes of address space that this process has mapped.
uint64_t MappedBytes()
{
    uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

/// One fewer than a loop may use, as its caller works on it too. Under an address-space limit, only as many as a
/// quarter of the room that is left would hold, so that the rest is there for the jobs: each thread takes its stack.
size_t WantedThreads()
{
    const size_t wanted = static_cast<size_t>(std::max(omp_get_max_threads(), 1)) - 1;
    rlimit space{}, stack{};
    if (getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY)
        return wanted;
    constexpr uint64_t UsualStack = uint64_t{8} << 20;
    const bool stackIsKnown = getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY;
    const uint64_t perThread = stackIsKnown ? stack.rlim_cur : UsualStack;
    const uint64_t mapped = MappedBytes();
    const uint64_t room = space.rlim_cur > mapped ? space.rlim_cur - mapped : 0;
    return std::min<uint64_t>(wanted, room / 4 / perThread);
}

/// What one task printed and threw.
struct Outcome
{
    std::string printed;
    std::exception_ptr thrown;
};

/// One call's tasks, taken by index by whichever threads work on them.
struct Loop
{
    size_t count;
    const std::function<void(size_t)>& task;
    std::vector<Outcome>& outcomes;
    std::atomic<size_t> next = 0;
    size_t seats;       ///< how many threads of the team may still join; guarded by the team's mutex
    size_t working = 0; ///< how many of them are at it; likewise
    std::atomic<bool> allocationFailed = false; ///< in a task, as counted
    std::atomic<bool> leftNoMemory = false;     ///< whether a task left errno at ENOMEM

    /// Runs tasks until none is left to start.
    void Work()
    {
        const bool outer = std::exchange(insideLoop, true);
        for (size_t index; (index = next++) < count;)
        {
            const uint64_t failures = FailedAllocations();
            try
            {
                const PrintDiversion diversion(outcomes[index].printed);
                errno = 0;
                task(index);
            }
            catch (...)
            {
                outcomes[index].thrown = std::current_exception();
            }
            if (FailedAllocations() != failures)
                allocationFailed = true;
            if (errno == ENOMEM)
                leftNoMemory = true;
        }
        insideLoop = outer;
    }

    bool Open() const { return seats > 0 && next < count; }
};

/// Threads that wait for loops, started once and kept for the life of the process. A thread needs memory to start, and
/// again on its first touch of each library's thread-local data, which glibc gives it or ends the process; so each
/// takes all of that before the first job, and none is started while jobs fill the memory. A thread that the system
/// refuses leaves the team smaller. A loop's caller works on it too, so that it ends even when the team is busy with
/// other loops, or has no threads at all.
class Team
{
public:
    static Team& Get()
    {
        // Never destroyed: the host may exit while a job runs.
        static Team& team = *new Team();
        return team;
    }

    size_t Size() const { return m_size; }

    void Run(Loop& loop)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_loops.push_back(&loop);
        }
        m_ready.notify_all();
        loop.Work();

        std::unique_lock lock(m_mutex);
        std::erase(m_loops, &loop);
        m_finished.wait(lock, [&] { return loop.working == 0; });
    }

private:
    Team()
    {
        mallopt(M_ARENA_MAX, SharedArenas);
        const size_t wanted = WantedThreads();
        std::vector<std::thread> threads;
        try
        {
            threads.reserve(wanted);
            while (threads.size() < wanted)
                threads.emplace_back(&Team::Serve, this);
        }
        catch (const std::system_error&)
        {}
        catch (const std::bad_alloc&)
        {}
        for (std::thread& thread : threads)
            thread.detach();

        // Until each thread has its thread-local data, the team is not ready.
        std::unique_lock lock(m_mutex);
        m_size = threads.size();
        m_finished.wait(lock, [&] { return m_started == m_size; });
    }

    void Serve()
    {
        TakeThreadLocals();
        std::unique_lock lock(m_mutex);
        ++m_started;
        m_finished.notify_all();
        for (;;)
        {
            // Found once, under the lock: the others may take a loop's last task at any moment.
            Loop* open = nullptr;
            m_ready.wait(lock, [&] {
                const auto found = std::find_if(m_loops.begin(), m_loops.end(), Opens);
                open = found == m_loops.end() ? nullptr : *found;
                return open != nullptr;
            });
            Loop& loop = *open;
            --loop.seats;
            ++loop.working;
            lock.unlock();
            loop.Work();
            lock.lock();
            if (--loop.working == 0)
                m_finished.notify_all();
        }
    }

    static bool Opens(const Loop* loop) { return loop->Open(); }

    std::mutex m_mutex;
    std::condition_variable m_ready;    ///< a loop was added
    std::condition_variable m_finished; ///< a thread left a loop, or started
    std::vector<Loop*> m_loops;         ///< oldest first
    size_t m_size = 0;
    size_t m_started = 0;
};

} // namespace

void StartThreads()
{
    Team::Get();
}

void ParallelFor(size_t count, const std::function<void(size_t)>& task)
{
    std::vector<Outcome> outcomes(count);
    // At most as many threads as OMP_NUM_THREADS, or omp_set_num_threads on this thread, or the processors allow.
    const size_t threads = insideLoop || count < 2 ? 1 : std::min<size_t>(count, std::max(omp_get_max_threads(), 1));
    Loop loop{.count = count, .task = task, .outcomes = outcomes, .seats = threads - 1};
    if (threads > 1 && Team::Get().Size() > 0)
        Team::Get().Run(loop);
    else
        loop.Work();
    // As if the tasks had run on this thread, whose count and errno tell callers that an allocation failed.
    if (loop.allocationFailed)
        NoteFailedAllocation();
    if (loop.allocationFailed || loop.leftNoMemory)
        errno = ENOMEM;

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
