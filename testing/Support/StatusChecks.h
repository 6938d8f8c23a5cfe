/*
 * Turns a status into a googletest result, so that a failed check prints the function, message,
 * file and line held in the status. The ASSERT macro ends the current test function, while the
 * EXPECT macros let it go on.
 */
#pragma once

#include <CoreUtils/Status.h>

#include <gtest/gtest.h>

namespace Testing {

inline testing::AssertionResult Succeeded(const Tav::Status& status)
{
    if (status.IsOk())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << status.GetFunction() << " failed with \"" << status.GetMessage() << "\" at "
                                       << status.GetFile() << ':' << status.GetLine();
}

inline testing::AssertionResult FailedWith(const Tav::Status& status, std::string_view message)
{
    if (status.IsOk())
        return testing::AssertionFailure() << "it succeeded";
    // A failure with another message is reported through Succeeded, which shows the actual one.
    if (status.GetMessage() != message)
        return Succeeded(status);
    return testing::AssertionSuccess();
}

} // namespace Testing

#define ASSERT_OK(status) ASSERT_TRUE(::Testing::Succeeded(status))
#define EXPECT_OK(status) EXPECT_TRUE(::Testing::Succeeded(status))
#define EXPECT_FAILS_WITH(status, message) EXPECT_TRUE(::Testing::FailedWith(status, message))
