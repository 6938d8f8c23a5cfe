#include <CoreUtils/ArrayContainer.h>
#include <Support/Files.h>
#include <Support/StatusChecks.h>

#include <gmock/gmock.h>

#include <thread>

namespace Tav {

using testing::ElementsAre;

namespace {

const TypeInfo U8 = TypeInfo::Of<uint8_t>();
const TypeInfo U16 = TypeInfo::Of<uint16_t>();

template <class Range>
std::vector<int> Values(const Range& range)
{
    std::vector<int> values;
    for (const int value : range)
        values.push_back(value);
    return values;
}

} // namespace

TEST(Array, ReserveKeepsStorageThatFitsAndNeverChangesTheType)
{
    Array array;
    EXPECT_FAILS_WITH(array.SetSize(1), "Requested size larger than maximum size.");
    void* data = array.Reserve(U8, 100);
    ASSERT_OK(array.SetSize(100));
    EXPECT_EQ(array.Reserve(U8, 50, 16), data);
    EXPECT_EQ(array.GetSize(), 100u);
    EXPECT_EQ(array.Reserve(U16, 1), nullptr);
    ASSERT_NE(array.Reserve(array.GetType(), 200), nullptr);
    EXPECT_EQ(array.GetCapacity(), 200u);
    EXPECT_TRUE(array.IsEmpty());
}

TEST(Array, MultiplesOfFourGiveAlignedZeroedStorage)
{
    for (const uint64_t alignment : {4, 12, 4096})
    {
        Array array;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(array.Reserve(U8, 10, alignment)) % alignment, 0u);
        EXPECT_TRUE(array.HasAlignment(alignment));
        EXPECT_THAT(Values(Array::View<uint8_t>(array, EmptyArray, true)), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    }
    Array plain;
    plain.Reserve(U8, 10, 6);
    EXPECT_EQ(plain.GetAlignment(), 0u);
}

TEST(Array, ByteCountsThatOverflowAreRefused)
{
    const Testing::TempFolder folder;
    const String path = (folder / "mapped").string();
    const uint64_t wrapsToTwo = (1ull << 63) + 1;
    uint16_t value = 0;
    EXPECT_EQ(Array().Reserve(U16, wrapsToTwo), nullptr);
    EXPECT_EQ(Array().Reserve(U8, UINT64_MAX - 8, 16), nullptr);
    EXPECT_EQ(Array().Reserve(TypeInfo::Of<String>(), 1ull << 59), nullptr);
    EXPECT_FAILS_WITH(Array().SetCapacityExternal(U16, wrapsToTwo, &value), "");
    EXPECT_EQ(Array().SetCapacityFileMapped(path, false, U16, 0, wrapsToTwo, 0, false), nullptr);
    EXPECT_EQ(Array().SetCapacityFileMapped(path, false, U8, UINT64_MAX, 2, 0, false), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(Array, CopiesShareUntilOneIsMadeUnique)
{
    const uint8_t bytes[] = {1, 2, 3};
    Array first = Array::CopyOf(bytes, 3);
    Array second = first;
    second.Span<uint8_t>()[0] = 7;
    second.MakeUnique();
    second.Span<uint8_t>()[1] = 8;
    EXPECT_THAT(Values(first.Span<uint8_t>()), ElementsAre(7, 2, 3));
    EXPECT_THAT(Values(second.Span<uint8_t>()), ElementsAre(7, 8, 3));

    void* data = first.GetData();
    first.MakeUnique();
    EXPECT_EQ(first.GetData(), data);
}

TEST(Array, MakeUniqueSurvivesTheOtherHolderLettingGo)
{
    const std::vector<uint8_t> bytes(1 << 20, 5);
    for (int round = 0; round < 50; ++round)
    {
        Array mine = Array::CopyOf(bytes.data(), bytes.size());
        std::jthread other([theirs = mine]() mutable { theirs = Array(); });
        mine.MakeUnique();
        ASSERT_EQ(mine.Span<uint8_t>().back(), 5);
    }
}

TEST(Array, TextElementsAreCopiedAsTexts)
{
    Array names;
    static_cast<String*>(names.Reserve(TypeInfo::Of<String>(), 3))[1] = "second";
    ASSERT_OK(names.SetSize(2));
    Array copy = names;
    copy.MakeUnique();
    names = Array();
    EXPECT_EQ(copy.GetCapacity(), 2u);
    EXPECT_EQ(*++Array::View<String>(copy), "second");
}

TEST(Array, WrapsTheCallersMemoryWithItsStride)
{
    uint8_t memory[] = {1, 0, 2, 0, 3};
    Array array;
    EXPECT_FAILS_WITH(array.SetCapacityExternal(U16, 2, memory, 1), "");
    ASSERT_OK(array.SetCapacityExternal(U8, 3, memory, 2));
    EXPECT_OK(array.SetCapacityExternal(U8, 3, memory, 2));
    EXPECT_FAILS_WITH(array.SetCapacityExternal(U8, 2, memory, 2), "");
    EXPECT_EQ(array.Reserve(U8, 4), nullptr);

    const uint32_t order[] = {2, 0};
    const Array index = Array::CopyOf(order, 2);
    EXPECT_THAT(Values(Array::View<uint8_t>(array, index)), ElementsAre(3, 1));
    EXPECT_EQ(Array::View<String>(array).GetCount(), 0u);

    array.MakeUnique();
    memory[0] = 9;
    EXPECT_THAT(Values(Array::View<uint8_t>(array)), ElementsAre(1, 2, 3));
}

TEST(Array, AWritableMappingLengthensItsFileAndIsCutToWhatWasUsed)
{
    const Testing::TempFolder folder;
    const auto path = folder / "größe";
    Testing::WriteFile(path, "ab");
    {
        Array array;
        EXPECT_EQ(array.SetCapacityFileMapped(path.string(), true, U8, 3, 100, 0, false), nullptr);
        ASSERT_NE(array.SetCapacityFileMapped(path.string(), false, U8, 3, 100, 0, false), nullptr);
        EXPECT_EQ(std::filesystem::file_size(path), 103u);
        EXPECT_EQ(array.Reserve(U8, 101), nullptr);
        array.Span<uint8_t>()[0] = 'z';
        ASSERT_OK(array.SetSize(2));
    }
    EXPECT_EQ(Testing::ReadFile(path), std::string("ab\0z\0", 5));
    {
        Array array;
        ASSERT_NE(array.SetCapacityFileMapped(path.string(), true, U8, 1, 3, 0, true), nullptr);
        EXPECT_THAT(Values(array.Span<uint8_t>()), ElementsAre('b', 0, 'z'));
        array.Clear();
    }
    EXPECT_EQ(std::filesystem::file_size(path), 5u);
}

TEST(Array, AScratchMappingGoesWithItsLastHandle)
{
    const Testing::TempFolder folder;
    Array first;
    EXPECT_EQ(first.SetCapacityFileMapped((folder / "no/folder").string(), false, U16, 8, 4, 0, true), nullptr);
    ASSERT_NE(first.SetCapacityFileMapped((folder / "scratch").string(), false, U16, 8, 4, 0, true), nullptr);
    Array second = first;
    first = Array();
    EXPECT_EQ(Testing::ReadFile(folder / "scratch"), std::string(16, '\0'));
    second = Array();
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(ArrayContainer, HandsOutSharesOfTheLastArrayOfAName)
{
    const uint8_t byte = 1;
    const Array stored = Array::CopyOf(&byte, 1);
    ArrayContainer arrays;
    EXPECT_FAILS_WITH(arrays.Add(nullptr, stored), "Empty input Name.");
    arrays.Add("x/y", Array::CopyOf(&byte, 1));
    arrays.Add("x/y", stored);

    Array found;
    ASSERT_OK(arrays.Get("x/y", found));
    EXPECT_FALSE(arrays.Has("x"));
    EXPECT_FAILS_WITH(arrays.Get("x", found), "Named array not found.");
    EXPECT_EQ(found.GetData(), stored.GetData());
}

} // namespace Tav
