/*
 * Tests that parallel loops behave to the outside as if run in index order, and checks the logger
 * and stopwatch. The loop tests make later tasks finish first, by sleeping less, and then compare
 * the captured text and the reported failure with the serial result. Output is captured per scope,
 * so each check sees only its own lines.
 */
#include <CoreUtils/Logger.h>
#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <CoreUtils/Stopwatch.h>
#include <Support/CapturedOutput.h>
#include <Support/StatusChecks.h>

#include <thread>

namespace Tav {

TEST(Parallel, LinesAndFailuresComeInIndexOrder)
{
    Testing::CapturedOutput output;
    const Status status = ParallelTry(4, [](size_t outer) {
        // Sleeps 20, 15, 10 and 5 ms, so the tasks tend to finish in reverse.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 - 5 * outer));
        ParallelFor(2, [&](size_t inner) { Print("%zu.%zu ", outer, inner); });
        return outer == 0 ? TAV_SUCCESS() : TAV_FAILURE(std::to_string(outer));
    });
    EXPECT_EQ(output.Take(), "0.0 0.1 1.0 1.1 2.0 2.1 3.0 3.1 ");
    // Tasks 1, 2 and 3 all fail; the lowest index wins, not the first to finish. Every task's
    // lines are still printed.
    EXPECT_FAILS_WITH(status, "1");
}

TEST(Parallel, LinesOfNestedLoopsComeInIndexOrder)
{
    // Whichever threads of the team run the inner tasks, their lines follow the order of the indices.
    Testing::CapturedOutput output;
    std::string expected;
    for (size_t outer = 0; outer < 3; ++outer)
        for (size_t inner = 0; inner < 40; ++inner)
            expected += std::to_string(outer) + "." + std::to_string(inner) + " ";
    ParallelFor(3, [](size_t outer) {
        ParallelFor(40, [&](size_t inner) {
            std::this_thread::sleep_for(std::chrono::microseconds(40 - inner));
            Print("%zu.%zu ", outer, inner);
        });
    });
    EXPECT_EQ(output.Take(), expected);
}

TEST(Parallel, StepsPrintInOrderUpToTheFirstThatFails)
{
    // Step 2 fails while the later steps run on; step 3 would print, and step 4 throws, both after the failure.
    const auto step = [](size_t index) {
        // Index must stay at 5 or below, as the unsigned subtraction would wrap beyond that.
        std::this_thread::sleep_for(std::chrono::milliseconds(10 - 2 * index));
        Print("step %zu\n", index);
        if (index == 4)
            throw std::length_error("later");
        return index == 2 ? TAV_FAILURE("two") : TAV_SUCCESS();
    };
    {
        Testing::CapturedOutput output;
        // The exception of step 4 is dropped too, because step 2 comes before it.
        EXPECT_FAILS_WITH(ParallelSteps(5, step), "two");
        EXPECT_EQ(output.Take(), "step 0\nstep 1\nstep 2\n");
    }
    {
        Testing::CapturedOutput output;
        // Every step but 1 runs step(0), so steps 2 to 4 would also print "step 0"; a single line
        // shows that theirs are held back.
        const auto throwing = [&](size_t index) { return index == 1 ? throw std::length_error("first") : step(0); };
        EXPECT_THROW(ParallelSteps(5, throwing).IgnoreFailure(), std::length_error);
        EXPECT_EQ(output.Take(), "step 0\n");
    }
    Testing::CapturedOutput output;
    // Two steps stop short of index 2, the one that fails.
    EXPECT_OK(ParallelSteps(2, step));
    EXPECT_EQ(output.Take(), "step 0\nstep 1\n");
}

TEST(Parallel, AnExceptionReachesTheCaller)
{
    const auto task = [](size_t index) {
        if (index == 5)
            throw std::length_error("first");
        // Tasks 6 to 15 throw another type, so the caught type tells whether the lowest index won.
        if (index > 5)
            throw std::bad_alloc();
    };
    EXPECT_THROW(ParallelFor(16, task), std::length_error);
    EXPECT_THROW(ParallelFor(3, [&](size_t) { ParallelFor(16, task); }), std::length_error);
}

TEST(Logger, DiscardsEverything)
{
    Testing::CapturedOutput output;
    GetLogger()->critical("{} went wrong", "something");
    EXPECT_EQ(output.Take(), "");
    EXPECT_EQ(GetLogger()->name(), "logger");
}

TEST(Stopwatch, MeasuresOnlyWhileItRuns)
{
    Stopwatch stopwatch;
    EXPECT_EQ(stopwatch.Stop(), 0);
    stopwatch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The reading is in seconds: 2 ms is 0.002.
    EXPECT_GE(stopwatch.Stop(), 0.002);
    // Stopping again gives 0, not the last reading.
    EXPECT_EQ(stopwatch.Stop(), 0);
}

} // namespace Tav
