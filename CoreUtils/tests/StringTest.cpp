/*
 * Tests a string that treats null as empty and accepts its own buffer as input.
 */
#include <CoreUtils/String.h>

#include <gtest/gtest.h>

namespace Tav {

TEST(String, NullAndEmptyAreOneText)
{
    EXPECT_EQ(String(), String(""));
    EXPECT_TRUE(String(nullptr) == "");
    EXPECT_TRUE(String("") == nullptr);
    EXPECT_FALSE(String("a") == "");
    EXPECT_STREQ(String().c_str(), "");
}

TEST(String, ATextThatFitsKeepsTheBufferEvenWhenItComesFromThere)
{
    String text("0123456789");
    const char* buffer = text.c_str();
    // Source and target overlap in one buffer, so the copy must allow for that.
    text.Assign(buffer + 7);
    EXPECT_EQ(text.c_str(), buffer);
    EXPECT_EQ(text.str(), "789");
}

TEST(String, FormatGrowsItsBuffer)
{
    String text(std::string(3000, 'x'));
    // The argument is the buffer being replaced, so it must outlive the formatting.
    text.Format(0, "%s-%d", text.c_str(), 12);
    EXPECT_EQ(text.str(), std::string(3000, 'x') + "-12");
}

} // namespace Tav
