/*
 * Tests that a failure keeps its code, message and place of origin while being passed up, and how
 * long messages are cut. The helper functions fail directly, inside a lambda, or by way of a
 * callee.
 */
#include <CoreUtils/Status.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Tav {

struct Reporter
{
    // The parameter puts a comma and angle brackets into the full signature; the reported name
    // must come out without them.
    static Status Fail(const std::map<int, int>&) { return TAV_FAILURE("broken"); }
    static Status FailInLambda()
    {
        return [] { return TAV_FAILURE(""); }();
    }
    static Status PassOn(bool& wentOn)
    {
        TAV_TRY(TAV_SUCCESS());
        // Returns here with the callee's failure, so the flag below stays false.
        TAV_TRY(Fail({}));
        wentOn = true;
        return TAV_SUCCESS();
    }
};

TEST(Status, AFailureIsPassedUpUnderTheNameOfItsMaker)
{
    bool wentOn = false;
    const Status status = Reporter::PassOn(wentOn);
    EXPECT_FALSE(wentOn);
    EXPECT_EQ(status.GetCode(), -1);
    EXPECT_STREQ(status.GetMessage(), "broken");
    EXPECT_EQ(status.GetFunction(), "Tav::Reporter::Fail");
    // Compares only the end, as the leading directories depend on the build.
    EXPECT_TRUE(std::string_view(status.GetFile()).ends_with("CoreUtils/tests/StatusTest.cpp"));
    EXPECT_GT(status.GetLine(), 0);
    EXPECT_EQ(Reporter::FailInLambda().GetFunction(), "Tav::Reporter::FailInLambda");
}

TEST(Status, MissingTextsHaveDefaults)
{
    const Status status;
    EXPECT_TRUE(status.IsOk());
    EXPECT_STREQ(status.GetMessage(), "");
    EXPECT_EQ(status.GetFunction(), "UnknownFunction");
    EXPECT_STREQ(status.GetFile(), "UnknownFile");
}

TEST(Status, TheMessageNeverOutgrowsItsBuffer)
{
    EXPECT_EQ(TAV_FAILURE(std::string(3000, 'x')).GetMessage(), std::string(2047, 'x'));

    Status status = TAV_FAILURE(std::string(2040, 'x'));
    // 2040 + 8 exceeds the 2047 characters that fit, so the message stays whole and unchanged; 7
    // more fit exactly.
    status.Prepend("12345678");
    status.Prepend(nullptr);
    EXPECT_EQ(status.GetMessage(), std::string(2040, 'x'));
    status.Prepend("1234567");
    EXPECT_EQ(status.GetMessage(), "1234567" + std::string(2040, 'x'));
}

} // namespace Tav
