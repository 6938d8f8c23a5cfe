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
        std::this_thread::sleep_for(std::chrono::milliseconds(20 - 5 * outer));
        ParallelFor(2, [&](size_t inner) { Print("%zu.%zu ", outer, inner); });
        return outer == 0 ? TAV_SUCCESS() : TAV_FAILURE(std::to_string(outer));
    });
    EXPECT_EQ(output.Take(), "0.0 0.1 1.0 1.1 2.0 2.1 3.0 3.1 ");
    EXPECT_FAILS_WITH(status, "1");
}

TEST(Parallel, AnExceptionReachesTheCaller)
{
    const auto task = [](size_t index) {
        if (index == 5)
            throw std::length_error("first");
        if (index > 5)
            throw std::bad_alloc();
    };
    EXPECT_THROW(ParallelFor(16, task), std::length_error);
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
    EXPECT_GE(stopwatch.Stop(), 0.002);
    EXPECT_EQ(stopwatch.Stop(), 0);
}

} // namespace Tav
