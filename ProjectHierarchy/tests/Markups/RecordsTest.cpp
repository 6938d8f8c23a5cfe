/*
 * Pins down how markup, snapshot and presentation records are laid out in a property tree, and
 * what reading makes of a damaged one. The server version passed to the writers and readers
 * selects one of two key forms: plain member names, or the long keys that servers before
 * FirstNewVersion get. The first tests write records and inspect the tree itself, the next sends
 * records through both forms and back, and the last ones read trees built by hand with gaps and
 * unfit values.
 */
#include "ProjectHierarchy/Markups/Records.h"

#include "ProjectHierarchy/Markups/ApiVersion.h"

#include <Support/StatusChecks.h>

#include <gmock/gmock.h>

namespace Tav::ProjHier::Markups {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

constexpr uint64_t OldVersion = 4295360515; // 1.6.3
// This is 1.7.0 in the same packing, with 16 bits each for the two lower parts: 2^32 + 7 * 65536.
// One less must still select the old keys.
constexpr uint64_t FirstNewVersion = 4295426048;

// The name may be a path with slashes, such as "p/mSnapshotIds". It must exist, because the result
// of the search is dereferenced unchecked.
std::vector<std::string> KeysOf(const PropertyContainer& parent, const char* name)
{
    std::vector<std::string> keys;
    for (const auto& entry : *parent.FindPropertyContainer(name))
        keys.emplace_back(entry.GetName());
    return keys;
}

/// Every tail of the sequence that starts at a member, as a key.
std::vector<std::string> OldKeys(const std::string& sequence)
{
    std::vector<std::string> keys;
    // "(mName)(mSnapshotIds)" gives two keys, one wrapping the whole text and one wrapping
    // "(mSnapshotIds)". Stepping past each parenthesis found keeps the search from finding it
    // again forever. Spaces between members stay in the keys, so they matter in the sequences
    // passed in.
    for (size_t at = 0; (at = sequence.find('(', at)) != std::string::npos; ++at)
        keys.push_back("BOOST_PP_SEQ_HEAD(" + sequence.substr(at) + ")");
    return keys;
}

int32_t KindOf(const PropertyContainer& tree, const char* name)
{
    TypeInfo type;
    // A failure is ignored here, so callers check first that the name exists.
    tree.Find(name).GetTypeInfo(type).IgnoreFailure();
    return type.GetKind();
}

// The values differ from the defaults so that a member lost on the way shows up. The label has a
// letter outside ASCII, and 0.1 would change if a measure point were narrowed to float.
const MarkupRec SampleMarkup{
    5,      101,    102,  {{1, 2}, {3, 4}},      0xFF102030,      0x80405060, 7, 3, 21, 4, -2.5,
    "Höhe", "Sans", true, {{0.25f, -1}, {3, 4}}, {{1e9, 0.1, -3}}};
const SnapshotRec SampleSnapshot{102,   103,           104, {0.1, 0.2, 0.3}, 45, {{1, 2}, {3, 4}}, "North",
                                 "hdr", R"({"a": 1})", 9,   {101, 7}};
// The largest id would be altered by a detour through a double or a signed number.
const PresentationRec SamplePresentation{103, {{1, 2}, {3, 4}}, "Walk", {102, UINT64_MAX}};

TEST(MarkupRecords, OldServersGetTheTailsOfTheMemberSequenceAsKeys)
{
    PropertyContainer tree;
    ASSERT_OK(WriteMarkupRec({}, tree, "m", OldVersion));
    ASSERT_OK(WriteSnapshotRec({}, tree, "s", OldVersion));
    // The last version before the change checks the boundary itself, where the other two use an
    // ordinary old version.
    ASSERT_OK(WritePresentationRec({}, tree, "p", FirstNewVersion - 1));

    // The blanks at both ends belong to the keys of the members before them, so trimming them
    // would make the comparison fail.
    const std::string history = " (mHistory.mCreated.mUserId)(mHistory.mCreated.mTime)(mHistory.mModified.mUserId)"
                                "(mHistory.mModified.mTime) ";
    EXPECT_THAT(KeysOf(tree, "m"),
                UnorderedElementsAreArray(
                    OldKeys("(mMarkupId)(mShapeType)(mSnapshotId)" + history +
                            "(mPenColor)(mFillColor)(mLineWidth)(mLineEndings) (mLabelText)(mFontFamily)(mFontSize) "
                            "(mUnitsOfMeasure)(mMeasurementValue) (mPlanted)(mShapePoints)(mMeasurePoints)")));
    // The view options are absent from this sequence: old servers are not sent them.
    EXPECT_THAT(KeysOf(tree, "s"),
                UnorderedElementsAreArray(OldKeys("(mSnapshotId)(mPresentationId)(mSetupId)(mName)(mLayer)" + history +
                                                  "(mLook)(mFov)(mDuration)(mMarkupIds)")));
    EXPECT_THAT(KeysOf(tree, "p"),
                UnorderedElementsAreArray(OldKeys("(mPresentationId)" + history + "(mName)(mSnapshotIds)")));
    // One key is spelled out in full, so that a mistake in OldKeys cannot go unnoticed.
    EXPECT_THAT(KeysOf(tree, "p"), Contains("BOOST_PP_SEQ_HEAD((mName)(mSnapshotIds))"));
}

TEST(MarkupRecords, EachMemberTravelsUnderItsNameAndType)
{
    PropertyContainer tree;
    ASSERT_OK(WriteMarkupRec(SampleMarkup, tree, "m", FirstNewVersion));
    ASSERT_OK(WriteSnapshotRec(SampleSnapshot, tree, "s", FirstNewVersion));
    ASSERT_OK(WritePresentationRec(SamplePresentation, tree, "p", FirstNewVersion));
    // The counts catch extra keys, which the lookups by name below would miss. The snapshot has
    // 14, one more than in the old form, because of its view options.
    EXPECT_EQ(KeysOf(tree, "m").size(), 19u);
    EXPECT_EQ(KeysOf(tree, "s").size(), 14u);
    EXPECT_EQ(KeysOf(tree, "p").size(), 7u);

    // The history members are single keys with dots in their names, not nested containers. Points
    // and lists are nested, with elements named by their index beside a "size".
    const std::tuple<const char*, const char*, int32_t, double> numbers[] = {
        {"m", "mMarkupId", Kind::U64, 101},
        {"m", "mShapeType", Kind::I32, 5},
        {"m", "mSnapshotId", Kind::U64, 102},
        {"m", "mHistory.mCreated.mUserId", Kind::U64, 1},
        {"m", "mHistory.mCreated.mTime", Kind::U64, 2},
        {"m", "mHistory.mModified.mUserId", Kind::U64, 3},
        {"m", "mHistory.mModified.mTime", Kind::U64, 4},
        {"m", "mPenColor", Kind::U32, 0xFF102030},
        {"m", "mFillColor", Kind::U32, 0x80405060},
        {"m", "mLineWidth", Kind::U8, 7},
        {"m", "mLineEndings", Kind::U8, 3},
        {"m", "mFontSize", Kind::U8, 21},
        {"m", "mUnitsOfMeasure", Kind::U8, 4},
        {"m", "mMeasurementValue", Kind::F64, -2.5},
        {"m/mShapePoints", "size", Kind::I32, 2},
        {"m/mShapePoints/1", "y", Kind::F32, 4},
        {"m/mMeasurePoints/0", "z", Kind::F64, -3},
        {"s", "mSnapshotId", Kind::U64, 102},
        {"s", "mPresentationId", Kind::U64, 103},
        {"s", "mSetupId", Kind::U64, 104},
        {"s", "mFov", Kind::F64, 45},
        {"s", "mDuration", Kind::U32, 9},
        {"s/mLook", "y", Kind::F64, 0.2},
        {"s/mMarkupIds", "1", Kind::U64, 7},
        {"p", "mPresentationId", Kind::U64, 103}};
    for (const auto& [path, name, kind, value] : numbers)
    {
        const PropertyContainer& parent = *tree.FindPropertyContainer(path);
        ASSERT_TRUE(parent.Has(name)) << name;
        // The kind is compared separately because reading as a double converts, so the value alone
        // would not reveal that a member had changed its type.
        EXPECT_EQ(KindOf(parent, name), kind) << name;
        EXPECT_EQ(parent.GetOr<double>(name), value) << name;
    }

    const std::pair<const char*, const char*> texts[] = {{"m/mLabelText", "Höhe"}, {"m/mFontFamily", "Sans"},
                                                         {"s/mName", "North"},     {"s/mLayer", "hdr"},
                                                         {"p/mName", "Walk"},      {"s/mViewOptions", R"({"a": 1})"}};
    for (const auto& [path, text] : texts)
        EXPECT_EQ(tree.GetOr<std::string>(path), text);
    EXPECT_TRUE(tree.GetOr<bool>("m/mPlanted"));
    // Both elements and the size are there, and nothing else.
    EXPECT_THAT(KeysOf(tree, "p/mSnapshotIds"), ElementsAre("0", "1", "size"));
}

TEST(MarkupRecords, SurviveBothKeyForms)
{
    for (const uint64_t version : {OldVersion, ClientApiVersion})
    {
        PropertyContainer tree;
        // A default record goes first to show that unset members come back as defaults too and
        // that the order is kept.
        ASSERT_OK(WriteMarkupRecList({{}, SampleMarkup}, tree, "m", version));
        ASSERT_OK(WriteSnapshotRecList({SampleSnapshot}, tree, "s", version));
        ASSERT_OK(WritePresentationRecList({SamplePresentation}, tree, "p", version));

        std::vector<MarkupRec> markups;
        std::vector<SnapshotRec> snapshots;
        std::vector<PresentationRec> presentations;
        ASSERT_OK(ReadMarkupRecList(markups, tree, "m", version));
        ASSERT_OK(ReadSnapshotRecList(snapshots, tree, "s", version));
        ASSERT_OK(ReadPresentationRecList(presentations, tree, "p", version));

        SnapshotRec expected = SampleSnapshot;
        // The old form has no key for the view options, so they are the one thing lost on the
        // round trip.
        if (version == OldVersion)
            expected.mViewOptions = "";
        EXPECT_THAT(markups, ElementsAre(MarkupRec{}, SampleMarkup));
        EXPECT_THAT(snapshots, ElementsAre(expected));
        EXPECT_THAT(presentations, ElementsAre(SamplePresentation));
    }
}

TEST(MarkupRecords, MissingAndUnreadableMembersKeepTheirDefaults)
{
    PropertyContainer tree;
    // 300 does not fit the 8-bit member, so the default of 1 stays. The 17.0 below is a whole
    // number that fits, so it is converted although its type differs.
    tree.Set("mLineWidth", 300);
    tree.Set("mPenColor", 17.0);
    // The history is looked up by its dotted key, so this nested path is not found and the time
    // stays 0. The look is nested, so its y is read.
    tree.Set("mHistory/mCreated/mTime", 5);
    tree.Set("mLook/y", 2.0);
    // Point 0 lacks x, which stays 0, and is kept. Point 1 lacks y and ends the list, so point 2
    // is dropped although its y is there. None of this makes the read fail.
    tree.Set("mShapePoints/size", 3);
    tree.Set("mShapePoints/0/y", 1.5f);
    tree.Set("mShapePoints/1/x", 2.5f);
    tree.Set("mShapePoints/2/y", 3.5f);

    MarkupRec markup;
    EXPECT_OK(ReadMarkupRec(markup, tree, ClientApiVersion));
    EXPECT_EQ(markup.mLineWidth, 1);
    EXPECT_EQ(markup.mFontSize, 14);
    EXPECT_EQ(markup.mPenColor, 17u);
    EXPECT_EQ(markup.mHistory.mCreated.mTime, 0u);
    EXPECT_THAT(markup.mShapePoints, ElementsAre(Pnt2Flt{0, 1.5f}));

    SnapshotRec snapshot;
    EXPECT_OK(ReadSnapshotRec(snapshot, tree, ClientApiVersion));
    EXPECT_EQ(snapshot.mFov, 60);
    EXPECT_EQ(snapshot.mDuration, 4294967295u);
    EXPECT_EQ(snapshot.mLook.y, 2);
}

TEST(MarkupRecords, AListEndsAtItsFirstGapWhateverSizeItClaims)
{
    PropertyContainer tree;
    // The claimed size must not be trusted for reserving memory. Reading stops at the missing
    // record 1, keeps record 0 and never reaches record 2.
    tree.Set("records/size", INT32_MAX);
    tree.SetPropertyContainer("records/0", {});
    tree.SetPropertyContainer("records/2", {});
    tree.Set("ids/size", 3);
    tree.Set("ids/0", uint64_t{8});
    tree.Set("negative/size", -1);
    tree.SetPropertyContainer("unsized", {});

    std::vector<MarkupRec> records;
    EXPECT_FAILS_WITH(ReadMarkupRecList(records, tree, "records", ClientApiVersion),
                      "Named property container \"1\" was not found.");
    EXPECT_EQ(records.size(), 1u);

    std::vector<uint64_t> ids;
    EXPECT_FAILS_WITH(ReadIdList(ids, tree, "ids"), "Named data '1' was not found.");
    // A list that is absent or has no size fails before the output is touched, so the 8 from the
    // read before is still there afterwards.
    EXPECT_FAILS_WITH(ReadIdList(ids, tree, "absent"), "Named property container \"absent\" was not found.");
    EXPECT_FAILS_WITH(ReadIdList(ids, tree, "unsized"), "Named data 'size' was not found.");
    EXPECT_THAT(ids, ElementsAre(8));
    // A negative size counts as an empty list: the read succeeds and clears what the output held.
    EXPECT_OK(ReadIdList(ids, tree, "negative"));
    EXPECT_TRUE(ids.empty());
}

} // namespace
} // namespace Tav::ProjHier::Markups
