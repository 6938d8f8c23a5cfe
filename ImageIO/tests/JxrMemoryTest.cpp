#include <CoreUtils/OutOfMemory.h>

#include <gmock/gmock.h>

#include <malloc.h>

#include <cstdint>
#include <cstring>

#include "Jxr/JxrMemory.h"
#include "Jxr/Jxrlib.h"

#undef Test // jxrlib's, which would hide the test framework's

// The sanitizers end the program when they cannot make an allocation; here, as in the module, it is to give null.
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" [[gnu::visibility("default")]] const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}

// The sanitizer's count of the bytes in use, where there is one.
extern "C" [[gnu::weak]] size_t __sanitizer_get_current_allocated_bytes();

namespace Tav::ImageIO {
namespace {

size_t BytesInUse()
{
    return __sanitizer_get_current_allocated_bytes ? __sanitizer_get_current_allocated_bytes() : mallinfo2().uordblks;
}

constexpr size_t BlockBytes = 4 << 20;

/// Takes some blocks from jxrlib, then asks it for more than there can be.
struct Greedy
{
    void* taken[3] = {};
    bool gotEverything = false;

    void operator()()
    {
        for (void*& block : taken)
            PKAlloc(&block, BlockBytes);
        void* enormous = nullptr;
        PKAlloc(&enormous, SIZE_MAX / 2);
        gotEverything = true;
    }
};

TEST(JxrMemory, AFailedAllocationOfJxrlibsEndsTheWorkAndFreesWhatItTook)
{
    Greedy work;
    const uint64_t before = FailedAllocations();
    const size_t inUse = BytesInUse();
    EXPECT_FALSE(WithJxrMemory(work));
    EXPECT_FALSE(work.gotEverything);
    EXPECT_NE(work.taken[2], nullptr);
    EXPECT_EQ(FailedAllocations(), before + 1);
    EXPECT_LT(BytesInUse(), inUse + BlockBytes);
}

TEST(JxrMemory, WhatJxrlibHoldsAfterWorkThatEndedIsItsOwn)
{
    void* kept = nullptr;
    Greedy inner;
    auto work = [&] {
        PKAlloc(&kept, 64);
        // A guard within: its failure ends its own work only.
        EXPECT_FALSE(WithJxrMemory(inner));
    };
    ASSERT_TRUE(WithJxrMemory(work));
    ASSERT_NE(kept, nullptr);
    std::memset(kept, 1, 64);
    PKFree(&kept);
    EXPECT_EQ(kept, nullptr);
}

} // namespace
} // namespace Tav::ImageIO
