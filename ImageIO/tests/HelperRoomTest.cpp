// Room for JPEG XR helpers: a helper starts only where the host's address space has room for what it may map, and
// where the thread limit allows one more.

#include "Jxr/HelperRoom.h"

#include <CoreUtils/Parallel.h>

#include <gtest/gtest.h>
#include <omp.h>
#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <future>
#include <new>
#include <thread>
#include <vector>

namespace Tav::ImageIO {
namespace {

using namespace std::chrono_literals;

/// About the most address space that one mapping can take here, as only the machine's address space limits it.
uint64_t LargestReservation()
{
    uint64_t largest = 0;
    for (uint64_t step = uint64_t{1} << 46; step >= (uint64_t{1} << 30); step /= 2)
        if (void* at = mmap(nullptr, largest + step, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            at != MAP_FAILED)
        {
            munmap(at, largest + step);
            largest += step;
        }
    return largest;
}

TEST(HelperRoom, WithNoRoomAndNoHelperAtWorkThereIsNone)
{
    const uint64_t largest = LargestReservation();
    ASSERT_GT(largest, uint64_t{1} << 32);
    EXPECT_THROW(HelperRoom(largest * 2, 1), std::bad_alloc);
    EXPECT_THROW(HelperRoom(UINT64_MAX, 1), std::bad_alloc);
    EXPECT_THROW(MapWhenThereIsRoom([] { return errno = ENOMEM, false; }), std::bad_alloc);
    EXPECT_EQ(HelperRoom::AtWork(), 0u);

    // Where two do not fit, one does, and the job is not told that it ran out of memory.
    errno = 0;
    const HelperRoom room(largest * 2 / 3, 2);
    EXPECT_EQ(room.Count(), 1u);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(HelperRoom::AtWork(), 1u);
}

/// A second taker waits for the first to give back what it needs, be that address space or a place under the thread
/// limit, and never gets it while the first holds it.
TEST(HelperRoom, WaitsForRoomThatAHelperAtWorkGivesBack)
{
    const uint64_t largest = LargestReservation();
    struct Case
    {
        const char* what;
        uint64_t bytes;
        int threads;
    };
    for (const Case& wanted : {Case{"address space", largest * 2 / 3, 8}, Case{"a place", 1 << 20, 1}})
    {
        std::atomic<bool> given{false};
        auto first = std::make_unique<HelperRoom>(wanted.bytes, 1);
        // Other holes as large, as a sanitizer's layout may leave, are filled for as long as the case lasts.
        std::vector<void*> plugs;
        while (wanted.threads > 1 && plugs.size() < 16)
        {
            void* at = mmap(nullptr, wanted.bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (at == MAP_FAILED)
                break;
            plugs.push_back(at);
        }
        ASSERT_LT(plugs.size(), 16u);
        auto second = std::async(std::launch::async, [&] {
            omp_set_num_threads(wanted.threads);
            const HelperRoom room(wanted.bytes, 2);
            return std::pair{given.load(), room.Count()};
        });
        EXPECT_EQ(second.wait_for(200ms), std::future_status::timeout) << wanted.what;
        given = true;
        first.reset();
        EXPECT_EQ(second.get(), std::pair(true, size_t{1})) << wanted.what;
        for (void* plug : plugs)
            munmap(plug, wanted.bytes);
    }
    EXPECT_EQ(HelperRoom::AtWork(), 0u);
}

TEST(HelperRoom, HelpersAtWorkKeepToTheThreadLimit)
{
    const size_t limit = ThreadLimit();
    std::atomic<size_t> most{0}, taken{0};
    std::vector<std::thread> takers;
    for (size_t taker = 0; taker < limit + 3; ++taker)
        takers.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
            {
                const HelperRoom room(1 << 20, 2);
                taken += room.Count();
                for (size_t seen = HelperRoom::AtWork(), before = most;
                     seen > before && !most.compare_exchange_weak(before, seen);)
                {}
                std::this_thread::yield();
            }
        });
    for (std::thread& taker : takers)
        taker.join();
    EXPECT_LE(most.load(), limit);
    EXPECT_GE(taken.load(), (limit + 3) * 200);
    EXPECT_EQ(HelperRoom::AtWork(), 0u);
}

} // namespace
} // namespace Tav::ImageIO
