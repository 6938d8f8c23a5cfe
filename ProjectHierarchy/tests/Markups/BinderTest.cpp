/*
 * Exercises the tree of binder, presentations, snapshots and markups through a project whose
 * connection is spied on. The spy records commands, refuses chosen ones and alters replies, so the
 * tests can check request order, behaviour on failure and what survives a save and reload. Shared
 * helpers fill a snapshot with one markup per kind and collect the records to compare. Other tests
 * cover naming, handle lifetime and change events, which reach only logs on the thread that makes
 * the change.
 */
#include "Markups/MarkupImpl.h"
#include "Markups/PresentationImpl.h"
#include "SpiedProject.h"

#include <thread>

namespace Tav::ProjHier::Markups {
namespace {

struct Binder : testing::Test, SpiedProject
{};

/// One markup of each kind, with every member off its default.
std::vector<MarkupRec> AddAllKinds(Snapshot& snapshot)
{
    std::vector<MarkupRec> records;
    // Kinds run from 1 to 7, so in an empty snapshot the markup of kind k ends up at index k - 1.
    // Values built from the kind differ between markups, which exposes records that were swapped.
    for (uint8_t kind = ShapeType::Ellipse; kind <= ShapeType::Position; ++kind)
    {
        Markup markup = AddMarkup(snapshot, kind);
        Markup::Impl& impl = *markup.GetImpl();
        for (uint64_t i = 0; i < impl.GetMaxShapePoints(); ++i)
            EXPECT_OK(impl.SetShapePoint(i, {0.1f * kind, -0.3f * static_cast<float>(i)}));
        // A float near 6378137 has steps of 0.5, so the .001 is lost if a coordinate passes
        // through one.
        for (uint64_t i = 0; i < impl.GetMaxMeasurePoints(); ++i)
            EXPECT_OK(impl.SetMeasurePoint(i, {6378137.001, 0.1 * kind, static_cast<double>(i)}));
        markup.SetPenColor(0xFF000000 + kind);
        markup.SetFillColor(0x80000000 + kind);
        markup.SetLineWidth(10 + kind);
        markup.SetLineEndings(2);
        markup.SetFontSize(20 + kind);
        markup.SetFontFamily("Grotesk");
        markup.SetUnitsOfMeasure(2);
        // For kind 5 this is 5 / 3.0, which has no exact decimal form, so a value shortened when
        // written as text would not compare equal.
        markup.SetMeasurementValue(kind / 3.0);
        // The non-ASCII letter and the angle brackets show whether text keeps its encoding and
        // escaping on the way through the file.
        markup.SetLabelText("Tür <2>");
        impl.SetPlanted(true);
        records.push_back(impl.GetRecord());
    }
    return records;
}

std::vector<MarkupRec> RecordsOf(const Snapshot& snapshot)
{
    std::vector<MarkupRec> records;
    for (uint64_t i = 0; i < snapshot.GetMarkupCount(); ++i)
        records.push_back(MarkupAt(snapshot, i).GetImpl()->GetRecord());
    return records;
}

TEST(MarkupsInAProjectFile, AllSevenKindsSurviveWrittenInEitherKeyForm)
{
    // The whole trip runs once per server version, with a fresh project each time.
    for (const std::array<uint16_t, 3> version : {std::array<uint16_t, 3>{1, 6, 3}, {2, 0, 0}})
    {
        SpiedProject site;
        site.spy->version = version;
        // The empty presentation and the empty first snapshot come before the filled one, so
        // children attached to the wrong parent show up at index 0.
        site.AddPresentation("Empty");
        Presentation walk = site.AddPresentation("Walk");
        site.AddSnapshot(walk);
        Snapshot written = site.AddSnapshot(walk);
        const std::vector<MarkupRec> records = AddAllKinds(written);
        ASSERT_OK(walk.SaveMarkups());
        EXPECT_EQ(RecordsOf(SnapshotAt(site.LoadBinder(), 1, 1)), records);

        const MarkupBinder binder = site.FinalizeAndReopen();
        ASSERT_EQ(binder.GetPresentationCount(), 2u);
        EXPECT_EQ(PresentationAt(binder, 0).GetSnapshotCount(), 0u);
        EXPECT_EQ(PresentationAt(binder, 1).GetName(), "Walk");
        EXPECT_EQ(PresentationAt(binder, 1).GetId(), walk.GetId());
        EXPECT_EQ(SnapshotAt(binder, 1, 0).GetMarkupCount(), 0u);

        const Snapshot snapshot = SnapshotAt(binder, 1, 1);
        Pnt3Dbl look;
        EXPECT_OK(snapshot.GetLook(look));
        EXPECT_EQ(look, (Pnt3Dbl{0.6, 0.8, 0}));
        EXPECT_EQ(snapshot.GetSetupId(), site.setupId);
        EXPECT_EQ(snapshot.GetName(), "North");
        EXPECT_EQ(snapshot.GetLayer(), "hdr");
        EXPECT_EQ(snapshot.GetFov(), 45);
        EXPECT_EQ(RecordsOf(snapshot), records);

        // Index 4 holds kind 5, and the numbers follow from that: line width 10 + 5, font size 20
        // + 5, shape point 2 at 0.1 * 5 and -0.3 * 2. Index 2 is past its two measure points and
        // gives nullptr.
        const Markup distance = MarkupAt(snapshot, 4);
        EXPECT_EQ(distance.GetShapeType(), 5);
        EXPECT_FALSE(distance.IsDirty());
        EXPECT_EQ(distance.GetPenColor(), 0xFF000005);
        EXPECT_EQ(distance.GetFillColor(), 0x80000005);
        EXPECT_EQ(distance.GetLineWidth(), 15);
        EXPECT_EQ(distance.GetFontSize(), 25);
        EXPECT_EQ(distance.GetFontFamily(), "Grotesk");
        EXPECT_EQ(distance.GetLabelText(), "Tür <2>");
        EXPECT_EQ(*distance.GetShapePoint(2), (Pnt2Flt{0.5f, -0.6f}));
        EXPECT_EQ(*distance.GetMeasurePoint(1), (Pnt3Dbl{6378137.001, 0.5, 1}));
        EXPECT_EQ(distance.GetMeasurePoint(2), nullptr);
    }
}

// scripts/test runs this one under ThreadSanitizer too.
TEST(MarkupsOnThreads, SeparateTreesNeitherRaceNorHearOfEachOther)
{
    const EventLog bystander;
    // Sized before the threads start, so the references they capture stay valid. Each job writes
    // only its own element, and a kept snapshot outlives the project made on that thread.
    std::vector<Snapshot> leftOver(4);
    std::vector<std::thread> jobs;
    for (Snapshot& kept : leftOver)
        jobs.emplace_back([&kept] {
            SpiedProject site;
            const EventLog log;
            for (int i = 0; i < 10; ++i)
            {
                Presentation presentation = site.AddPresentation();
                kept = site.AddSnapshot(presentation);
                AddAllKinds(kept);
                EXPECT_OK(presentation.SaveMarkups());
                EXPECT_EQ(RecordsOf(SnapshotAt(site.LoadBinder(), i, 0)), RecordsOf(kept));
            }
            // Ten passes with seven markups each give 70; the reloads in the loop must add no
            // events of this type.
            EXPECT_EQ(std::count_if(log.events.begin(), log.events.end(),
                                    [](const ChangeEvent& e) { return e.type == ChangeEventType::MarkupAdded; }),
                      70);
        });
    // Joining makes the jobs' writes to leftOver visible here, and destroying a joinable thread
    // would end the program.
    for (std::thread& job : jobs)
        job.join();

    EXPECT_TRUE(bystander.events.empty());
    MarkupAt(leftOver[0], 0).SetPenColor(1); // A tree may move on to another thread.
    EXPECT_EQ(bystander.events.size(), 1u);
}

TEST_F(Binder, UsesTheOlderOfTheTwoApiVersions)
{
    // The number is major * 2^32 + minor * 2^16 + patch: 1.6.3 gives 4294967296 + 393216 + 3 =
    // 4295360515. A server at 2.1.0 or with no version yields 2 * 2^32, which is 2.0.0, the
    // client's own version.
    const std::pair<decltype(spy->version), uint64_t> cases[] = {
        {{{1, 6, 3}}, 4295360515}, {{{2, 1, 0}}, 8589934592}, {std::nullopt, 8589934592}};
    for (const auto& [server, expected] : cases)
    {
        spy->version = server;
        LoadBinder();
        EXPECT_EQ(spy->lastRequest.GetOr<uint64_t>("ApiVersion"), expected);
    }
}

TEST_F(Binder, GivesEachPresentationTheFirstFreeName)
{
    // The order matters, since each row adds to the names in use. A null base stands for
    // "Presentation", case counts, and a taken base gets the lowest free number from 2 up. The
    // sixth row finds the plain name and #2 to #4 taken and gets #5; the last treats its whole
    // text as the base.
    const std::pair<const char*, const char*> cases[] = {{"Presentation #2", "Presentation #2"},
                                                         {nullptr, "Presentation"},
                                                         {nullptr, "Presentation #3"},
                                                         {"presentation", "presentation"},
                                                         {"Presentation #4", "Presentation #4"},
                                                         {"Presentation", "Presentation #5"},
                                                         {"Presentation #2", "Presentation #2 #2"}};
    for (const auto& [base, expected] : cases)
        EXPECT_EQ(AddPresentation(base).GetName().str(), expected);

    binder = LoadBinder();
    Presentation refused;
    spy->Refuse("CreatePresentation");
    EXPECT_FAILS_WITH(binder.CreatePresentation(refused, nullptr), "Refused.");
    // The refused call did not use up a number, so #6 is still free.
    EXPECT_EQ(AddPresentation().GetName(), "Presentation #6");

    spy->alterReply = [](auto, PropertyContainer& reply) { reply.Set("PresentationId", 0); };
    Presentation withoutId = AddPresentation("Walk");
    Snapshot snapshot;
    EXPECT_FAILS_WITH(withoutId.CreateSnapshot(snapshot, setupId, "", "", {}, 60), "Presentation is not valid.");
    // The presentation that came back with id 0 does not hold its name, or this would be "Walk
    // #2".
    EXPECT_EQ(AddPresentation("Walk").GetName(), "Walk");
}

TEST_F(Binder, SendsItsRequestsInOrderAndLoadsMarkupsOnlyWhenAsked)
{
    EXPECT_EQ(spy->TakeCommands(), "GetPresentationIds GetPresentations");
    Presentation presentation = AddPresentation();
    EXPECT_EQ(spy->TakeCommands(), "CreatePresentation GetSnapshots");
    Snapshot snapshot = AddSnapshot(presentation);
    EXPECT_EQ(spy->TakeCommands(), "CreateSnapshot UpdatePresentation");
    const Markup markup = AddMarkup(snapshot, ShapeType::Line);
    // Adding the same markup again is accepted and leads to no second CreateMarkup.
    EXPECT_OK(snapshot.AddMarkup(markup));
    EXPECT_OK(presentation.SaveMarkups());
    EXPECT_EQ(spy->TakeCommands(), "GetMarkups CreateMarkup UpdateSnapshot");

    snapshot = SnapshotAt(LoadBinder(), 0, 0);
    Markup none;
    // Index 1 is refused without a GetMarkups in the list below, so the count is known before the
    // markups are loaded.
    EXPECT_FAILS_WITH(snapshot.GetMarkupAtIndex(1, none), "Markup index out of range.");
    EXPECT_EQ(spy->TakeCommands(), "GetPresentationIds GetPresentations GetSnapshots");
    EXPECT_EQ(MarkupAt(snapshot, 0), MarkupAt(snapshot, 0));
    EXPECT_EQ(spy->TakeCommands(), "GetMarkups");
}

TEST_F(Binder, AFailureLeavesTheHandleAsItWas)
{
    const Presentation first = AddPresentation();
    const MarkupBinder before = binder;
    EXPECT_FAILS_WITH(Terrestrial().GetMarkupBinder(binder),
                      "Only valid Terrestrial objects can have Markup children.");
    EXPECT_FAILS_WITH(MarkupBinder::Create(binder, nullptr, 1), "No IfcConnection.");
    spy->Refuse("GetPresentations");
    EXPECT_FAILS_WITH(MarkupBinder::Create(binder, spy, GetProjectId(project)), "Refused.");
    EXPECT_EQ(binder, before);

    Presentation out = first;
    // One presentation exists, so index 1 is out of range; the comparison of out at the end covers
    // this call too.
    binder.GetPresentationAtIndex(1, out);
    EXPECT_FAILS_WITH(MarkupBinder().CreatePresentation(out, "Walk"),
                      "Only a valid Binder object can create presentations.");
    spy->alterReply = [](auto, PropertyContainer& reply) { reply.Clear(); };
    EXPECT_FAILS_WITH(binder.CreatePresentation(out, "Walk"), "Named data 'PresentationId' was not found.");
    EXPECT_EQ(out, first);
    EXPECT_EQ(binder.GetPresentationCount(), 1u);
}

TEST_F(Binder, SnapshotsThatFailedToLoadAreCountedButOutOfReach)
{
    Presentation presentation = AddPresentation();
    AddSnapshot(presentation);
    spy->Refuse("GetSnapshots");
    presentation = PresentationAt(LoadBinder(), 0);

    Snapshot snapshot;
    // The count stays 1 although the request for the snapshots was refused, so it must not be
    // taken as a bound for valid indexes.
    EXPECT_EQ(presentation.GetSnapshotCount(), 1u);
    const Status status = presentation.GetSnapshotAtIndex(0, snapshot);
    EXPECT_FAILS_WITH(status, "Snapshot index out of range.");
    EXPECT_EQ(status.GetFunction(), "Tav::ProjHier::Markups::Presentation::Impl::GetSnapshotAtIndex");
}

TEST_F(Binder, ASnapshotMadeFromAModelKeepsItsViewOptionsButNotItsIdentity)
{
    // Ids 99 and 98 belong to the model; the reopened snapshot must not refer to markup 98.
    const SnapshotRec model{
        .mSnapshotId = 99, .mSetupId = setupId, .mViewOptions = R"({"gain": 2, "grid": true})", .mMarkupIds = {98}};
    Snapshot snapshot;
    ASSERT_OK(AddPresentation().GetImpl()->CreateSnapshot(snapshot, model));

    snapshot = SnapshotAt(FinalizeAndReopen(), 0, 0);
    PropertyContainer options;
    EXPECT_OK(snapshot.GetViewOptions(options));
    EXPECT_EQ(options.GetOr<std::string>("gain"), "2");
    EXPECT_TRUE(options.GetOr<bool>("grid"));
    EXPECT_EQ(snapshot.GetMarkupCount(), 0u);
    EXPECT_FAILS_WITH(Snapshot().GetViewOptions(options), "Object is invalid.");
}

TEST_F(Binder, ATreeGoesWithItsLastHandleAndAnOrphanStaysUsable)
{
    Presentation presentation = AddPresentation();
    Snapshot snapshot = AddSnapshot(presentation);
    Markup orphan = AddMarkup(snapshot, ShapeType::Position);
    binder = {};
    presentation = {};
    snapshot = {};
    EXPECT_EQ(spy.use_count(), 2) << "the fixture and the orphan";

    {
        // The block ends the log early: its recorded event holds a handle to the orphan, which
        // would keep the tree and its connection alive past the last check.
        const EventLog log;
        EXPECT_OK(MarkupPosition(orphan).SetMeasurePoint({1, 2, 3}));
        EXPECT_EQ(log.events, std::vector<ChangeEvent>({{ChangeEventType::MarkupChanged, {}, {}, orphan}}));
    }
    // The label is made from the measure point, with three decimals.
    EXPECT_EQ(orphan.GetLabelText(), "[1.000, 2.000, 3.000] m");
    orphan.GetImpl()->GetView().RemoveFromSnapshot();
    EXPECT_OK(orphan.GetImpl()->Save());

    orphan = {};
    EXPECT_EQ(spy.use_count(), 1);
}

} // namespace
} // namespace Tav::ProjHier::Markups
