/*
 * Pins down how id lists, pano names, setup records and thumbnails are converted, above all for
 * input that is partly unreadable. Reading is lenient: a bad entry is skipped or gets a default
 * value, and the rest is still taken. A record that is read into twice can keep values from the
 * first time, so the tests reuse filled targets on purpose.
 */
#include <ProjectHierarchy/IdLists.h>
#include <ProjectHierarchy/Setup.h>
#include <ProjectHierarchy/Thumbnail.h>

#include <Projects/Trees.h>
#include <Support/Files.h>
#include <Support/StatusChecks.h>

#include <gmock/gmock.h>

namespace Tav::ProjHier {
namespace {

using testing::ElementsAre;
using Testing::Json;
using Testing::Tree;

TEST(IdLists, KeysAreReadUpToTheFirstOtherCharacter)
{
    // Blanks, a plus sign and leading zeros are accepted, and reading stops at the first character
    // that is no decimal digit, so 0x10 gives 0. A key without a number also gives 0. The map
    // orders the keys by address, so the cases run in no fixed order, and the key is printed to
    // tell them apart.
    for (const auto& [key, id] : std::map<const char*, uint64_t>{
             {"007", 7}, {"abc", 0}, {"", 0}, {"  +12x", 12}, {"0x10", 0}, {"18446744073709551615", UINT64_MAX}})
        EXPECT_EQ(KeyToId(key), id) << key;
}

TEST(IdLists, AnOrderedListSkipsWhatHasNoPlace)
{
    // The ids become the keys and their positions the values, so 9 has place 0 and 5 has place 1.
    EXPECT_EQ(Json(WriteOrderedIds({9, 5})), Json(Tree({{"5", 1}, {"9", 0}})));

    // Four entries make a list of four, in which old values stay where nothing is written. 12 goes
    // to place 2, and 7 goes to place 0 because its place cannot be read. The key without an id
    // leaves the 42 at place 1, and 8 is skipped because place 4 is past the end. Place 3 stays 0.
    std::vector<uint64_t> ids{41, 42};
    ReadOrderedIds(Tree({{"12", 2}, {"7", "unreadable"}, {"none", 1}, {"8", 4}}), ids);
    EXPECT_THAT(ids, ElementsAre(7, 42, 12, 0));
}

TEST(PanoNames, MapToTheirResourceTypesInAnyCase)
{
    EXPECT_THAT(ProjHier::Setup::GetPanoNames(),
                ElementsAre("camera", "hdr", "ir", "displayir", "scanintensity", "scandepth", "depthmask"));
    // The types stand in the same order as the names above, so the two lists match by index.
    EXPECT_THAT(GetPanoResourceTypes(), ElementsAre("PanoImageResource", "HdrPanoImageResource", "IrPanoImageResource",
                                                    "DisplayIrPanoImageResource", "ScanIntensityPanoImageResource",
                                                    "ScanDepthPanoImageResource", "ScanDepthMaskPanoImageResource"));
    EXPECT_STREQ(PanoNameToResourceType("DisplayIR"), "DisplayIrPanoImageResource");
    // The whole name has to match, including blanks, and null is accepted and gives null like an
    // unknown name.
    for (const char* name : std::initializer_list<const char*>{"panorama", "hdr ", "", nullptr})
        EXPECT_EQ(PanoNameToResourceType(name), nullptr);
}

TEST(SetupRecord, IsFilledLenientlyAndNotClearedFirst)
{
    // The id 1 is there to be overwritten by the 2 in the properties.
    SetupRec setup(1);
    ASSERT_OK(InternalUtils::FromProps(Tree({{"SetupId", 2},
                                             {"SetupName", "Hall"},
                                             {"SetupMetadata/Owner", "Ann"},
                                             {"HdrPanoImageResource", true},
                                             {"ScanDepthMaskPanoImageResource", "unreadable"},
                                             {"Position", Vector3{1, 2, 3}},
                                             {"TargetIdArray", Tree({{"a", 5}, {"b", "unreadable"}, {"c", 4}})},
                                             {"AssetIdArray", Tree({{"12", 1}, {"7", 0}})},
                                             {"SetupCameraIdArray/6", 0},
                                             {"WayPointIds/a", 8},
                                             {"AttachmentPointIds/a", 9},
                                             {"ThumbnailId", "T"},
                                             {"IsDeletedSetup", true},
                                             {"IsPhantom", true},
                                             {"VertexIndex", 10},
                                             {"SetupIndex", 11},
                                             {"SetupCameraLutId", 13}}),
                                       setup));
    // Pano flags are gathered into the metadata beside its own entries, and an unreadable flag
    // counts as false.
    const std::string metadata =
        Json(Tree({{"Owner", "Ann"}, {"HdrPanoImageResource", true}, {"ScanDepthMaskPanoImageResource", false}}));
    EXPECT_EQ(Json(setup.SetupMetadata), metadata);
    // No label was given, so it takes over the name.
    EXPECT_EQ(std::tie(setup.SetupId, setup.SetupLabel, setup.ThumbnailId, setup.SetupCameraLutId),
              std::tuple(2u, "Hall", "T", 13u));
    EXPECT_THAT(setup.Rotation, ElementsAre(0, 0, 0, 0));
    // Target ids come out sorted and without the unreadable one, while asset ids follow their
    // places, so 7 at place 0 comes before 12 at place 1. Further down, the camera id is taken
    // from the key but the way point and attachment ids from the values.
    EXPECT_THAT(setup.TargetIdArray, ElementsAre(4, 5));
    EXPECT_THAT(setup.AssetIdArray, ElementsAre(7, 12));

    // Reads into the filled record again. The thumbnail, the camera lut id and the position fall
    // back to their defaults when they are absent, while the name, the indices, the flags and the
    // other id lists stay. A plain 0 in place of a tree empties the two id arrays but leaves the
    // metadata alone.
    ASSERT_OK(InternalUtils::FromProps(Tree({{"SetupMetadata", 0}, {"TargetIdArray", 0}, {"AssetIdArray", 0}}), setup));
    EXPECT_EQ(Json(setup.SetupMetadata), metadata);
    EXPECT_EQ(std::tie(setup.SetupName, setup.ThumbnailId, setup.SetupCameraLutId, setup.VertexIndex, setup.SetupIndex),
              std::tuple("Hall", "", 0u, 10u, 11u));
    EXPECT_THAT(setup.Position, ElementsAre(0, 0, 0));
    EXPECT_TRUE(setup.IsDeletedSetup && setup.IsPhantom);
    EXPECT_TRUE(setup.TargetIdArray.empty() && setup.AssetIdArray.empty());
    EXPECT_THAT(setup.SetupCameraIdArray, ElementsAre(6));
    EXPECT_THAT(setup.WayPointIds, ElementsAre(8));
    EXPECT_THAT(setup.AttachmentPointIds, ElementsAre(9));
}

TEST(Thumbnail, ATinyQualityStandsForTheUsualOne)
{
    std::string pixels = Testing::Pattern(32 * 32);
    Matrix image;
    ASSERT_OK(image.SetCapacityExternal(TypeInfo::Of<uint8_t>(), 32, 32, 0, reinterpret_cast<uint8_t*>(pixels.data())));
    const auto encode = [&](float quality) {
        Array encoded;
        EXPECT_OK(EncodeThumbnail(image, encoded, quality));
        return std::string(static_cast<const char*>(encoded.GetData()), encoded.GetSize());
    };
    EXPECT_THAT(encode(0), testing::StartsWith("II\xbc"));
    // A quality of 0 or 0.005 gives the same bytes as 0.8, while 0.01 is taken as it is and gives
    // a smaller result, so the limit lies between 0.005 and 0.01.
    EXPECT_EQ(encode(0), encode(0.8f));
    EXPECT_EQ(encode(0.005f), encode(0.8f));
    EXPECT_LT(encode(0.01f).size(), encode(0.8f).size());

    // The image still holds the 32 by 32 pixels here, so this shows that decoding no data succeeds
    // and clears the target.
    ASSERT_OK(DecodeThumbnail({}, image));
    EXPECT_TRUE(image.IsEmpty());
}

} // namespace
} // namespace Tav::ProjHier
