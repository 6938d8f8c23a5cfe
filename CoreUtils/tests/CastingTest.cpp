#include <CoreUtils/DataEntry.h>
#include <Support/StatusChecks.h>

#include <array>
#include <cmath>
#include <optional>

namespace Tav {

namespace {

template <class To, class From>
std::optional<To> Cast(const From& value)
{
    To out{};
    const Status status = DataEntry::CopyDataWithCasting(TypeInfo::Of<From>(), &value, TypeInfo::Of<To>(), &out);
    return status.IsOk() ? std::optional(out) : std::nullopt;
}

constexpr auto Refused = std::nullopt;

} // namespace

TEST(Casting, NumbersArriveExactlyOrNotAtAll)
{
    EXPECT_EQ(Cast<uint32_t>(-1), Refused);
    EXPECT_EQ(Cast<int32_t>(4294967295u), Refused);
    EXPECT_EQ(Cast<int32_t>(2147483647u), 2147483647);

    EXPECT_EQ(Cast<int32_t>(2.0), 2);
    EXPECT_EQ(Cast<int32_t>(2.5), Refused);
    EXPECT_EQ(Cast<int32_t>(NAN), Refused);
    EXPECT_EQ(Cast<uint8_t>(-0.0), 0);
    EXPECT_EQ(Cast<uint8_t>(256.0f), Refused);
    EXPECT_EQ(Cast<int64_t>(0x1p63), Refused);
    EXPECT_EQ(Cast<int64_t>(-0x1p63), INT64_MIN);

    EXPECT_EQ(Cast<float>(16777216), 16777216.0f);
    EXPECT_EQ(Cast<float>(16777217), Refused);
    EXPECT_EQ(Cast<double>((int64_t{1} << 53) + 1), Refused);
    EXPECT_EQ(Cast<float>(UINT64_MAX), Refused);

    EXPECT_EQ(Cast<double>(true), 1.0);
    EXPECT_EQ(Cast<bool>(1.0f), true);
    EXPECT_EQ(Cast<bool>(2), Refused);
    EXPECT_EQ(Cast<bool>(NAN), Refused);

    EXPECT_EQ(Cast<float>(0.1), 0.1f);
    EXPECT_EQ(Cast<float>(1e300), INFINITY);
}

TEST(Casting, ARefusedBlockIsLeftUntouched)
{
    const int32_t values[] = {1, 2, 300};
    std::array<uint8_t, 3> out{9, 9, 9};
    const auto castTo = [&](const TypeInfo& type) {
        return DataEntry::CopyDataWithCasting(TypeInfo::Of<int32_t>(3), values, type, out.data());
    };
    EXPECT_FAILS_WITH(castTo(TypeInfo::Of<uint8_t>(3)), "");
    EXPECT_EQ(castTo(TypeInfo::Of<uint8_t>(3)).GetFunction(), "Tav::CastHelper<int,unsigned char>::Copy");
    EXPECT_FAILS_WITH(castTo(TypeInfo::Of<uint8_t>(2)), "");
    EXPECT_EQ(out, (std::array<uint8_t, 3>{9, 9, 9}));
}

TEST(Casting, ValuesAreWrittenBehindTheirDimensions)
{
    EXPECT_EQ(Cast<String>(-7), "[1,1]-7");
    EXPECT_EQ(Cast<String>(true), "[1,1]1");
    EXPECT_EQ(Cast<String>(1234567.0), "[1,1]1.23457e+06");
    EXPECT_EQ(Cast<String>(uint8_t{65}), "[1,1]A");

    const std::array<int32_t, 3> values{1, 2, 3};
    std::array<double, 3> back{};
    String text("old");
    ASSERT_OK(DataEntry::CopyDataWithCasting(TypeInfo::Of<int32_t>(3), &values, TypeInfo::Of<String>(), &text));
    EXPECT_EQ(text, "[3,1]1 2 3");
    ASSERT_OK(DataEntry::CopyDataWithCasting(TypeInfo::Of<String>(), &text, TypeInfo::Of<double>(3), &back));
    EXPECT_EQ(back, (std::array<double, 3>{1, 2, 3}));
}

TEST(Casting, ATextConvertsOnlyWhenItIsExactlyTheWrittenForm)
{
    EXPECT_EQ(Cast<int32_t>(String("5")), 5);
    EXPECT_EQ(Cast<int32_t>(String("[1,1]5")), 5);
    EXPECT_EQ(Cast<float>(String("0.5")), 0.5f);
    EXPECT_EQ(Cast<uint8_t>(String("[1,1]A")), 65);
    EXPECT_EQ(Cast<bool>(String("0")), false);

    for (const char* text : {" 5", "+5", "05", "5.0", "5 ", "five", "", "[2,1]5 5", "[1,1]5 5", "99999999999"})
        EXPECT_EQ(Cast<int32_t>(String(text)), Refused) << text;
    EXPECT_EQ(Cast<double>(String("3.14159265")), Refused);
    EXPECT_EQ(Cast<uint64_t>(String("-1")), Refused);
    EXPECT_EQ(Cast<uint8_t>(String("65")), Refused);
    EXPECT_EQ(Cast<uint8_t>(String()), Refused);
    EXPECT_EQ(Cast<bool>(String("2")), Refused);
    EXPECT_THROW(Cast<int32_t>(String("[1,1 5")), Status);
}

} // namespace Tav
