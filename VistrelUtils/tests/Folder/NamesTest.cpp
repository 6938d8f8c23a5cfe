/*
 * Checks the text and number helpers of the folder code, mostly through tables of inputs and
 * expected results that a loop feeds to the function under test. MakeFolderNamesUnique rewrites
 * its list in place, while the link and level helpers hand back their result through an argument.
 * GetLodLevelForFaceSize has to run before GetLodSizeForLevel, because it sets the level from
 * which the latter counts down.
 */
#include "OpxVistrelAdaptor/Folder/Names.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/LevelsOfDetail.h"
#include "OpxVistrelAdaptor/Folder/SnapshotsXml.h"
#include "OpxVistrelAdaptor/Folder/SplitStream.h"

#include <Support/StatusChecks.h>

#include <sstream>

namespace {

using namespace Tav::OpxVistrel;
using namespace Tav::VistrelAdaptorUtils;
using namespace std::string_literals;
using Texts = std::vector<std::string>;

TEST(FolderNames, AreCleanAndDistinct)
{
    // A clash is settled by adding "_1", again and again while the result is taken: in the second
    // case X_1 belongs to a later entry, so the second X becomes X_1_1. Trailing blanks go,
    // leading ones stay. The empty name and those of dots alone turn into "_" and then clash with
    // each other. The s suffix keeps the text behind the embedded zero, which is one of the 13
    // characters replaced.
    const std::pair<Texts, Texts> cases[] = {
        {{"X", "X", "X", "x"}, {"X", "X_1", "X_1_1", "x"}},
        {{"X", "X", "X_1"}, {"X", "X_1_1", "X_1"}},
        {{"A/B", "A_B"}, {"A_B_1", "A_B"}},
        {{"A", "A", "A:1"}, {"A", "A_1_1", "A_1"}},
        {{"Name \t\r\n", " 50%", "Süd.1"}, {"Name", " 50_", "Süd.1"}},
        {{"\\/:*?\"<>|'%#\0z"s}, {std::string(13, '_') + 'z'}},
        {{"", ".", ".. ", "../up"}, {"_", "__1", "__1_1", ".._up"}},
        // XML cannot spell these, so no "dir" or URL would lead to the folder.
        {{"a\x01", "a\x02", "S\xFC", "cut \xE5\x8C", "\uFFFE\uFFFF"}, {"a_", "a__1", "S_", "cut __", "__"}},
        {{"a\tb\uFFFD\U0001F4D0"}, {"a\tb\uFFFD\U0001F4D0"}},
    };
    // Taken by value, since the call rewrites the names and the table is const.
    for (auto [names, expected] : cases)
    {
        MakeFolderNamesUnique(names);
        EXPECT_EQ(names, expected);
    }
}

TEST(FolderNames, StopGrowingWhereNoFolderCouldHaveThem)
{
    // Index n needs n suffixes of two characters, so index 127 has 1 + 2 * 127 = 255. The last
    // name stops one suffix later, at 257, instead of growing to 999.
    std::vector<std::string> names(500, "A");
    MakeFolderNamesUnique(names);
    EXPECT_EQ(names[127].size(), 255u);
    EXPECT_EQ(names.back().size(), 257u);
}

TEST(LinkFileName, IsWhatFollowsTheLastSeparatorOfAnyPlatform)
{
    std::string name;
    for (const char* link : {R"(C:\data\x.jpg)", "C:/data/x.jpg", "c:x.jpg", "x.jpg", R"(a/b\x.jpg)"})
    {
        EXPECT_OK(GetLinkFileName(link, name));
        EXPECT_EQ(name, "x.jpg") << link;
    }
    // The name still holds x.jpg from the loop, so the check after this one shows that the failing
    // call clears it.
    EXPECT_FAILS_WITH(GetLinkFileName("", name), "Empty Path provided to extract file name");
    EXPECT_EQ(name, "");
    EXPECT_FAILS_WITH(GetLinkFileName(R"(C:\data\)", name), "Invalid Path");
}

TEST(FaceFileName, FollowsTheLayer)
{
    // Layer names are matched by case: "Camera" is not recognised, so it keeps its own name and
    // gets no extension.
    const std::pair<const char*, const char*> cases[] = {
        {"camera", "Img_4_512.JPG"},
        {"hdr", "hdr_4_512.hdr"},
        {"ir", "ir_4_512.png"},
        {"displayir", "displayir_4_512.jpg"},
        {"scanintensity", "scanintensity_4_512.JPG"},
        {"scandepth", "scandepth_4_512.dph"},
        {"intensityhue", "intensityhue_4_512.jpg"},
        {"range", "range_4_512.rng"},
        {"validity", "validity_4_512.vld"},
        {"Camera", "Camera_4_512"},
    };
    for (const auto& [layer, name] : cases)
        EXPECT_EQ(GetFaceFileName(4, 512, layer), name);
}

TEST(LevelsOfDetail, LieBelowTheFaceSize)
{
    // The face size, that of its level, and those of its three copies.
    const std::array<int32_t, 5> cases[] = {
        {800, 1024, 512, 256, 128},    {2047, 1024, 512, 256, 128},    {2048, 2048, 1024, 512, 256},
        {5000, 4096, 2048, 1024, 512}, {5120, 5120, 4096, 2048, 1024}, {10000, 5120, 4096, 2048, 1024},
    };
    int32_t level = -1;
    // A face of 800 still gets the level of 1024, and one of 10000 stays at 5120. The step below
    // 5120 is 4096, so a copy is not always half the size before it.
    for (const auto& sizes : cases)
    {
        EXPECT_EQ(GetLodLevelForFaceSize(level, sizes[0]), sizes[1]);
        for (int32_t steps = 1; steps <= 3; ++steps)
            EXPECT_EQ(GetLodSizeForLevel(level, steps), sizes[steps + 1]) << sizes[0];
    }
    EXPECT_EQ(GetMaxLodIndex(level), 3);
}

TEST(SplitStream, DropsParenthesesAndKeepsBlanks)
{
    // Text outside the parentheses is dropped with them. An empty piece between two separators is
    // kept, but none is added after a trailing one.
    const std::pair<const char*, Texts> cases[] = {
        {"at (1.5, 2, 3) m", {"1.5", " 2", " 3"}}, {"x;y", {"x;y"}}, {"a,,b,", {"a", "", "b"}}, {"", {}}};
    for (const auto& [text, expected] : cases)
    {
        std::istringstream in(text);
        Texts tokens;
        SplitStream(in, ',', tokens);
        EXPECT_EQ(tokens, expected);
    }
}

TEST(MarkupTexts, DependOnTheKindAndReadBack)
{
    EXPECT_STREQ(MarkupKindToText(1), "elipse");
    EXPECT_STREQ(MarkupKindToText(8), "unknown");
    EXPECT_STREQ(MarkupKindToText(-1), "unknown");
    EXPECT_EQ(MarkupKindFromText("position"), 7);
    EXPECT_EQ(MarkupKindFromText("Line"), 0);

    // The second argument selects the set of units: "K" is unit 2 in set 6, but reads as 0 in set
    // 5.
    EXPECT_STREQ(DistanceUnitToText(1, 6), "F");
    EXPECT_STREQ(DistanceUnitToText(3, 6), "unknown");
    EXPECT_STREQ(DistanceUnitToText(6, 5), "ft (US Survey)");
    EXPECT_EQ(DistanceUnitFromText("K", 6), 2);
    EXPECT_EQ(DistanceUnitFromText("K", 5), 0);
    EXPECT_EQ(DistanceUnitFromText("ft", 7), 3);
}

} // namespace
