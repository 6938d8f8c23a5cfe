#include "CoreUtils/Parallel.h"

#include "CoreUtils/OutOfMemory.h"
#include "CoreUtils/Print.h"
#include "CoreUtils/StepOutcome.h"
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

struct Loop;

/// The loop whose task this thread is running, if any. In the static block, which a thread gets with its start: a copy
/// made on first use could fail for want of memory, and that would end the process.
[[gnu::tls_model("initial-exec")]] thread_local Loop* currentLoop = nullptr;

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

/// One call's tasks, taken by index by whichever threads work on them. A loop called from a task of another belongs
/// to the same tree, whose outermost loop bounds how many threads work on the whole tree at once.
struct Loop
{
    size_t count;
    const std::function<void(size_t)>& task;
    std::vector<StepOutcome<void>>& outcomes;
    Loop* parent;       ///< the loop from whose task this one was called, if any
    Loop* root;         ///< the outermost loop of the tree; this one when there is no parent
    size_t threads = 1; ///< of the root: how many threads may work on the tree in all
    std::atomic<size_t> next = 0;
    size_t seats = 0;   ///< of the root: how many more threads may join the tree; guarded by the team's mutex
    size_t working = 0; ///< threads at this loop's tasks besides its caller; likewise
    std::atomic<bool> allocationFailed = false; ///< in a task, as counted
    std::atomic<bool> leftNoMemory = false;     ///< whether a task left errno at ENOMEM

    /// Runs tasks until none is left to start.
    void Work()
    {
        Loop* const outer = std::exchange(currentLoop, this);
        for (size_t started; (started = next++) < count;)
        {
            const size_t index = TaskAt(started);
            const uint64_t failures = FailedAllocations();
            outcomes[index].Take([&] {
                errno = 0;
                task(index);
            });
            if (FailedAllocations() != failures)
                allocationFailed = true;
            if (errno == ENOMEM)
                leftNoMemory = true;
        }
        currentLoop = outer;
    }

    bool HasTasksToStart() const { return next < count; }

    /// The task that a loop takes as the one after `started` others. Nothing may depend on the order, and a build for
    /// tests takes them from the last to show that nothing does.
    size_t TaskAt(size_t started) const
    {
#ifdef OPX_TASKS_FROM_LAST
        return count - 1 - started;
#else
        return started;
#endif
    }

    bool DescendsFrom(const Loop& ancestor) const
    {
        for (const Loop* loop = parent; loop; loop = loop->parent)
            if (loop == &ancestor)
                return true;
        return false;
    }
};

/// Threads that wait for loops, started once and kept for the life of the process. A thread needs memory to start, and
/// again on its first touch of each library's thread-local data, which glibc gives it or ends the process; so each
/// takes all of that before the first job, and none is started while jobs fill the memory. A thread that the system
/// refuses leaves the team smaller. A loop's caller works on it too, so that it ends even when the team is busy with
/// other loops, or has no threads at all.
///
/// An idle thread of the team takes the newest loop that has tasks to start, so that the work nested in a task is
/// finished before more tasks of the loop around it begin and hold their own memory. A caller whose tasks are all
/// taken helps with the loops nested in its own, and with no other: another loop's task could keep it from returning
/// long after its own loop is done.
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
        m_changed.notify_all();
        loop.Work();

        std::unique_lock lock(m_mutex);
        std::erase(m_loops, &loop);
        const int callersErrno = errno;
        while (loop.working > 0)
        {
            Loop* const nested = NewestOpen([&](const Loop& other) { return other.DescendsFrom(loop); });
            if (nested)
                WorkOn(*nested, lock);
            else
                m_changed.wait(lock);
        }
        errno = callersErrno;
    }

private:
    Team()
    {
        mallopt(M_ARENA_MAX, SharedArenas);
        // Room for the loops that are open at once, so that opening one seldom allocates.
        m_loops.reserve(1024);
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
        m_changed.wait(lock, [&] { return m_started == m_size; });
    }

    void Serve()
    {
        TakeThreadLocals();
        std::unique_lock lock(m_mutex);
        ++m_started;
        m_changed.notify_all();
        for (;;)
        {
            // Found under the lock: the others may take a loop's last task at any moment.
            Loop* open = nullptr;
            m_changed.wait(lock, [&] {
                open = NewestOpen([](const Loop& loop) { return loop.root->seats > 0; });
                return open != nullptr;
            });
            Loop& root = *open->root;
            --root.seats;
            WorkOn(*open, lock);
            ++root.seats;
            m_changed.notify_all();
        }
    }

    /// Works on `loop`'s tasks with `lock` released; the loop's caller waits until this thread is done.
    void WorkOn(Loop& loop, std::unique_lock<std::mutex>& lock)
    {
        ++loop.working;
        lock.unlock();
        loop.Work();
        lock.lock();
        if (--loop.working == 0)
            m_changed.notify_all();
    }

    template <class Wanted>
    Loop* NewestOpen(const Wanted& wanted) const
    {
        for (auto loop = m_loops.rbegin(); loop != m_loops.rend(); ++loop)
            if ((*loop)->HasTasksToStart() && wanted(**loop))
                return *loop;
        return nullptr;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed; ///< a loop was added, a thread left a loop, or a thread started
    std::vector<Loop*> m_loops;        ///< loops with tasks that may be left to start, oldest first
    size_t m_size = 0;
    size_t m_started = 0;
};

} // namespace

void StartThreads()
{
    Team::Get();
}

size_t ThreadLimit()
{
    return currentLoop ? currentLoop->root->threads : static_cast<size_t>(std::max(omp_get_max_threads(), 1));
}

void ParallelFor(size_t count, const std::function<void(size_t)>& task)
{
    std::vector<StepOutcome<void>> outcomes(count);
    Loop loop{.count = count, .task = task, .outcomes = outcomes, .parent = currentLoop, .root = nullptr};
    loop.root = loop.parent ? loop.parent->root : &loop;
    if (!loop.parent)
    {
        // At most as many threads as OMP_NUM_THREADS, or omp_set_num_threads on this thread, or the processors allow,
        // for this loop and all that its tasks call.
        loop.threads = static_cast<size_t>(std::max(omp_get_max_threads(), 1));
        loop.seats = loop.threads - 1;
    }
    if (count > 1 && loop.root->threads > 1 && Team::Get().Size() > 0)
        Team::Get().Run(loop);
    else
        loop.Work();
    // As if the tasks had run on this thread, whose count and errno tell callers that an allocation failed.
    if (loop.allocationFailed)
        NoteFailedAllocation();
    if (loop.allocationFailed || loop.leftNoMemory)
        errno = ENOMEM;

    GiveBackAll(outcomes).IgnoreFailure();
}

Status ParallelTry(size_t count, const std::function<Status(size_t)>& task)
{
    std::vector<StepOutcome<>> outcomes(count);
    ParallelFor(count, [&](size_t index) { outcomes[index].Take([&] { return task(index); }); });
    return GiveBackAll(outcomes);
}

Status ParallelSteps(size_t count, const std::function<Status(size_t)>& step)
{
    std::vector<StepOutcome<>> outcomes(count);
    ParallelFor(count, [&](size_t index) { outcomes[index].Take([&] { return step(index); }); });
    return GiveBackInOrder(outcomes);
}

} // namespace Tav
