#include <CoreUtils/OutOfMemory.h>
#include <CoreUtils/Parallel.h>
#include <CoreUtils/ThreadLocals.h>

#include <gmock/gmock.h>

#include <omp.h>

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace Tav {
namespace {

TEST(Parallel, LoopsOfSeveralCallersAtOnceEachRunAllTheirTasksOnce)
{
    constexpr size_t Callers = 6, Tasks = 500;
    std::vector<std::vector<std::atomic<int>>> runs(Callers);
    for (auto& counts : runs)
        counts = std::vector<std::atomic<int>>(Tasks);
    std::vector<std::jthread> callers;
    for (size_t caller = 0; caller < Callers; ++caller)
        callers.emplace_back([&, caller] {
            for (int loop = 0; loop < 20; ++loop)
                ParallelFor(Tasks, [&](size_t index) { ++runs[caller][index]; });
        });
    callers.clear();
    for (const auto& counts : runs)
        for (const std::atomic<int>& count : counts)
            ASSERT_EQ(count, 20);
}

/// Runs `outer` tasks that each run `inner` tasks in a loop of their own, on a thread whose loops may use `limit`
/// threads. Gives the most inner tasks that ran at once, and checks that every task ran once.
int MostNestedTasksAtOnce(size_t outer, size_t inner, int limit)
{
    std::atomic<int> running = 0, most = 0;
    std::vector<std::atomic<int>> runs(outer * inner);
    std::thread([&] {
        omp_set_num_threads(limit);
        ParallelFor(outer, [&](size_t task) {
            ParallelFor(inner, [&](size_t nested) {
                const int now = ++running;
                for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);)
                    ;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                --running;
                ++runs[task * inner + nested];
            });
        });
    }).join();
    for (const std::atomic<int>& count : runs)
        EXPECT_EQ(count, 1);
    return most;
}

TEST(Parallel, ALoopInsideALoopsTaskIsSharedWithTheTeam)
{
    // Two tasks outside, so that without the team's help no more than two would run at once.
    const int threads = omp_get_max_threads();
    if (threads < 4)
        GTEST_SKIP() << "needs four threads";
    EXPECT_GT(MostNestedTasksAtOnce(2, 256, threads), 2);
}

TEST(Parallel, TheOutermostLoopsLimitHoldsForTheLoopsInside)
{
    for (const int limit : {1, 3})
        EXPECT_LE(MostNestedTasksAtOnce(6, 16, limit), limit) << limit;
}

TEST(Parallel, NestedLoopsOfSeveralCallersAtOnceEachRunAllTheirTasksOnce)
{
    constexpr size_t Callers = 4, Outer = 8, Inner = 50;
    std::vector<std::vector<std::atomic<int>>> runs(Callers);
    for (auto& counts : runs)
        counts = std::vector<std::atomic<int>>(Outer * Inner);
    std::vector<std::jthread> callers;
    for (size_t caller = 0; caller < Callers; ++caller)
        callers.emplace_back([&, caller] {
            for (int loop = 0; loop < 10; ++loop)
                ParallelFor(Outer, [&](size_t task) {
                    ParallelFor(Inner, [&](size_t nested) {
                        ParallelFor(nested % 3, [&](size_t) {});
                        ++runs[caller][task * Inner + nested];
                    });
                });
        });
    callers.clear();
    for (const auto& counts : runs)
        for (const std::atomic<int>& count : counts)
            ASSERT_EQ(count, 10);
}

TEST(Parallel, TellsTheCallerThatATaskRanOutOfMemory)
{
    // Whichever thread runs it, as errno and the count are a thread's own.
    for (const size_t failing : {size_t{0}, size_t{63}})
    {
        errno = 0;
        ParallelFor(64, [&](size_t index) {
            if (index == failing)
                errno = ENOMEM;
        });
        EXPECT_EQ(errno, ENOMEM) << failing;

        const uint64_t before = FailedAllocations();
        ParallelFor(64, [&](size_t index) {
            if (index == failing)
                NoteFailedAllocation();
        });
        EXPECT_GT(FailedAllocations(), before) << failing;
        EXPECT_EQ(errno, ENOMEM) << failing;

        // Also from a loop inside a task, to the outermost caller.
        const uint64_t beforeNested = FailedAllocations();
        errno = 0;
        ParallelFor(4, [&](size_t) {
            ParallelFor(64, [&](size_t index) {
                if (index == failing)
                    NoteFailedAllocation();
            });
        });
        EXPECT_GT(FailedAllocations(), beforeNested) << failing;
        EXPECT_EQ(errno, ENOMEM) << failing;
    }
}

TEST(Parallel, CountsNoFailedAllocationForAnErrnoLeftByASuccess)
{
    // Some calls leave errno at ENOMEM without an allocation failing, so only a failed job may go by errno.
    const uint64_t before = FailedAllocations();
    ParallelFor(64, [](size_t) { errno = ENOMEM; });
    EXPECT_EQ(FailedAllocations(), before);
}

/// Whether the calling thread has its copy of the thread-local data of the loaded library whose name has `part`.
bool HasCopyOf(const char* part)
{
    struct Query
    {
        const char* part;
        bool found = false;
        bool copied = false;
    } query{part};
    dl_iterate_phdr(
        [](dl_phdr_info* library, size_t, void* data) {
            auto& asked = *static_cast<Query*>(data);
            if (library->dlpi_tls_modid != 0 && std::strstr(library->dlpi_name, asked.part))
                asked = {asked.part, true, library->dlpi_tls_data != nullptr};
            return 0;
        },
        &query);
    EXPECT_TRUE(query.found) << part;
    return query.copied;
}

TEST(ThreadLocals, AThreadTakesItsCopyOfTheDataOfALibraryLoadedAtRunTime)
{
    // A library with thread-local data that this program does not link.
    void* const library = dlopen("libuuid.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library) << dlerror();
    std::thread([] {
        EXPECT_FALSE(HasCopyOf("libuuid"));
        TakeThreadLocals();
        EXPECT_TRUE(HasCopyOf("libuuid"));
        TakeThreadLocals();
        EXPECT_TRUE(HasCopyOf("libuuid"));
    }).join();
    dlclose(library);
}

} // namespace
} // namespace Tav
