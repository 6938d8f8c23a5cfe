/*
 * Tests that element types and their dimensions survive the way to a name and back, and that bad
 * ones are recognised.
 */
#include <CoreUtils/TypeInfo.h>

#include <gtest/gtest.h>

namespace Tav {

TEST(TypeInfo, ShapesAreNormalisedNamedAndMeasured)
{
    struct
    {
        TypeInfo type;
        const char* name;
        uint64_t bytes;
    } cases[] = {
        {TypeInfo::Of<float>(3, 0), "f32:3", 12},
        {TypeInfo::Of<double>(1, 4), "f64:4", 32},
        {TypeInfo::Of<uint8_t>(0, 0), "u8", 1},
        {TypeInfo::Create<int16_t>(2, 3), "i16:2:3", 12},
        {TypeInfo::Of<String>(2), "str:2", 32},
        {TypeInfo::Of<bool>(255, 255), "bl:255:255", 65025},
        {TypeInfo::Create<float>(3, 0), "BAD", 0},
        {TypeInfo(12, 1, 1), "BAD", 0},
        {TypeInfo(-2, 1, 1), "BAD", 0},
    };
    for (auto& [type, name, bytes] : cases)
    {
        EXPECT_STREQ(type.GetName(), name);
        EXPECT_EQ(type.GetByteSize(), bytes) << name;
        // Starts as a valid type, so the comparison below shows that a failed parse overwrites it.
        TypeInfo parsed = TypeInfo::Of<int8_t>();
        EXPECT_EQ(parsed.FromString(name), type.IsValid()) << name;
        EXPECT_EQ(parsed, type) << name;
    }
}

TEST(TypeInfo, ParsingTakesDimensionsAsTheyStand)
{
    TypeInfo type;
    // Dimensions are kept in a byte, so 260 becomes 4; the third one is ignored.
    ASSERT_TRUE(type.FromString("i8:1:260:7"));
    EXPECT_EQ(type.GetDim0(), 1);
    EXPECT_EQ(type.GetDim1(), 4);
    // Parsing succeeds although the type is invalid, so callers need IsValid as well.
    ASSERT_TRUE(type.FromString("u8:0"));
    EXPECT_FALSE(type.IsValid());
    for (const char* text : {"f16", "u", ":3", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(type.FromString(text));
}

} // namespace Tav
