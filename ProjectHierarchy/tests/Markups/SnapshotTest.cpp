/*
 * Tests how snapshots own, store, load and remove their markups, and which change events listeners
 * see meanwhile. The fixtures supply a project with a presentation and a snapshot, and a spy on
 * the commands sent. Refuse makes a command fail, optionally after letting some through,
 * alterReply edits a reply, and TakeCommands returns the commands noted since it was last called.
 * Results are checked in memory and often again in the reopened file. The final tests cover lists
 * that are held back until the markups are saved.
 */
#include "Markups/MarkupImpl.h"
#include "Markups/SnapshotImpl.h"
#include "SpiedProject.h"

namespace Tav::ProjHier::Markups {
namespace {

using Snapshots = SnapshotFixture;
using MarkupEvents = SnapshotFixture;
using Events = std::vector<ChangeEvent>;
using enum ChangeEventType;

TEST_F(Snapshots, RefuseWhatIsNoMarkupOrAnothersMarkup)
{
    Snapshot other = AddSnapshot(presentation);
    const Markup foreign = AddMarkup(other, ShapeType::Text);

    // Starts out as a real markup so that the failing calls can be shown to leave it alone.
    Markup out = foreign;
    // Codes 0 and 8 lie just outside the valid range of 1 to 7.
    EXPECT_FAILS_WITH(snapshot.CreateMarkup(out, 0), "Couldn't allocate new Markup.");
    EXPECT_FAILS_WITH(snapshot.CreateMarkup(out, 8), "Couldn't allocate new Markup.");
    EXPECT_FAILS_WITH(Snapshot().CreateMarkup(out, 1), "Object is invalid.");
    EXPECT_EQ(out, foreign);
    EXPECT_FAILS_WITH(snapshot.AddMarkup({}), "Markup is invalid.");
    EXPECT_FAILS_WITH(snapshot.AddMarkup(foreign), "Markup already belongs to a snapshot.");
    EXPECT_EQ(snapshot.GetMarkupCount(), 0u);

    // A clone belongs to no snapshot, so it is accepted where its source was refused.
    EXPECT_OK(snapshot.AddMarkup(Markup(foreign.GetImpl()->Clone())));
    EXPECT_EQ(snapshot.GetMarkupCount(), 1u);
}

TEST_F(Snapshots, AddingAgainStoresAMarkupThatFailedToBeStoredOrWasRemoved)
{
    Markup markup;
    spy->Refuse("CreateMarkup");
    EXPECT_FAILS_WITH(snapshot.CreateMarkup(markup, ShapeType::Line), "Refused.");
    // Outside a snapshot the handle reports type 0, yet the record is kept: after being added
    // again, the markup is read back as a Line.
    EXPECT_EQ(markup.GetShapeType(), 0);
    EXPECT_EQ(snapshot.GetMarkupCount(), 0u);

    // Adding the same handle again is the way to retry after a refusal, and it also works after a
    // removal.
    EXPECT_OK(snapshot.AddMarkup(markup));
    EXPECT_EQ(SnapshotAt(LoadBinder(), 0, 0).GetMarkupCount(), 1u);
    EXPECT_OK(snapshot.GetImpl()->RemoveMarkup(markup));
    EXPECT_OK(snapshot.AddMarkup(markup));
    EXPECT_EQ(MarkupAt(SnapshotAt(LoadBinder(), 0, 0), 0).GetShapeType(), ShapeType::Line);
}

TEST_F(Snapshots, SavingTriesEveryMarkupAndReportsTheFirstFailure)
{
    Snapshot later = AddSnapshot(presentation);
    std::vector markups = {AddMarkup(snapshot, 1), AddMarkup(snapshot, 2), AddMarkup(snapshot, 3), AddMarkup(later, 4)};
    // The first three markups belong to one snapshot and the fourth to the next. Each gets a new
    // width so that all four are dirty.
    for (Markup& markup : markups)
        markup.SetLineWidth(9);
    // Gives one letter per markup in the order of the vector, so a failed check shows which ones
    // are still unsaved.
    const auto dirty = [&] {
        std::string flags;
        for (const Markup& markup : markups)
            flags += markup.IsDirty() ? 'D' : '-';
        return flags;
    };

    // Lets the first update through and refuses the second. The third is still sent, because one
    // failure does not stop the rest of its snapshot, but the next snapshot is not reached, hence
    // "-D-D".
    spy->Refuse("UpdateMarkup", 1);
    EXPECT_FAILS_WITH(presentation.SaveMarkups(), "Refused.");
    EXPECT_EQ(dirty(), "-D-D");

    // Empties the log, so that what follows shows just the second save. That save sends the two
    // markups still dirty and leaves out those already stored.
    spy->TakeCommands();
    EXPECT_OK(presentation.SaveMarkups());
    EXPECT_EQ(spy->TakeCommands(), "UpdateMarkup UpdateMarkup");
    EXPECT_EQ(dirty(), "----");
}

TEST_F(Snapshots, ARemovedMarkupIsGoneFromTheFileToo)
{
    AddMarkup(snapshot, ShapeType::Ellipse);
    const Markup removed = AddMarkup(snapshot, ShapeType::Line);
    AddMarkup(snapshot, ShapeType::Text);

    spy->TakeCommands();
    EXPECT_OK(snapshot.GetImpl()->RemoveMarkup(removed));
    // Removing or erasing a markup that is already gone succeeds without doing anything, so a
    // single command is expected below.
    EXPECT_OK(snapshot.GetImpl()->RemoveMarkup(removed));
    EXPECT_OK(removed.GetImpl()->Erase());
    EXPECT_FAILS_WITH(snapshot.GetImpl()->RemoveMarkupAtIndex(2), "Markup index out of range.");
    EXPECT_EQ(spy->TakeCommands(), "RemoveMarkup");
    // A removed markup has lost its connection, so it can no longer be saved by itself.
    EXPECT_FAILS_WITH(removed.GetImpl()->Save(), "No IfcConnection.");

    // The remaining markups close up in memory and in the file alike: Text moves from index 2 to
    // index 1.
    for (const Snapshot& seen : {snapshot, SnapshotAt(FinalizeAndReopen(), 0, 0)})
    {
        ASSERT_EQ(seen.GetMarkupCount(), 2u);
        EXPECT_EQ(MarkupAt(seen, 1).GetShapeType(), ShapeType::Text);
    }
}

TEST_F(Snapshots, AFailedEraseIsReportedAndTheMarkupRemovedAllTheSame)
{
    const Markup markup = AddMarkup(snapshot, ShapeType::Line);
    spy->Refuse("RemoveMarkup");
    // The caller learns of the refusal, but the snapshot lets go of the markup regardless. Its
    // handle reports type 0, like that of any markup outside a snapshot.
    EXPECT_FAILS_WITH(snapshot.GetImpl()->RemoveMarkupAtIndex(0), "Refused.");
    EXPECT_EQ(snapshot.GetMarkupCount(), 0u);
    EXPECT_EQ(markup.GetShapeType(), 0);
}

TEST_F(Snapshots, StayWithinWhatAFaultyServerSent)
{
    const Markup old = AddMarkup(snapshot, ShapeType::Line);
    AddMarkup(snapshot, ShapeType::Text);

    // Type 8 does not exist, so the second markup cannot be created and the whole load reports
    // failure.
    spy->alterReply = [](auto, PropertyContainer& reply) { reply.Set("Markups/1/mShapeType", 8); };
    EXPECT_FAILS_WITH(snapshot.LoadMarkups(), "Failed to create new Markup object.");

    // The snapshot was given two markups, but the reply now admits to one. Reading, removing and
    // saving must then refuse index 1 instead of running past the end of what was loaded.
    spy->alterReply = [](auto, PropertyContainer& reply) { reply.Set("Markups/size", 1); };
    EXPECT_OK(snapshot.LoadMarkups());
    // Loading makes new objects, so a handle from before no longer equals the one at the same
    // index.
    EXPECT_NE(MarkupAt(snapshot, 0), old);
    Markup none;
    const Status status = snapshot.GetMarkupAtIndex(1, none);
    EXPECT_FAILS_WITH(status, "Markup index out of range.");
    // The status names the implementation's method, not that of the handle through which it was
    // called.
    EXPECT_EQ(status.GetFunction(), "Tav::ProjHier::Markups::Snapshot::Impl::GetMarkupAtIndex");
    EXPECT_FAILS_WITH(snapshot.GetImpl()->RemoveMarkupAtIndex(1), "Markup index out of range.");
    EXPECT_FAILS_WITH(presentation.SaveMarkups(), "Markup index out of range.");
}

TEST_F(MarkupEvents, NameTheObjectsConcernedInTheOrderOfTheChanges)
{
    // The log has to exist before the first object is created, or the creation events would be
    // missed.
    const EventLog log;
    Presentation walk = AddPresentation();
    Snapshot view = AddSnapshot(walk);
    Markup line = AddMarkup(view, ShapeType::Line);
    // A width of 1 is the default and raises no event. Only the change to 2 does, which is the
    // second MarkupChanged in the list.
    line.SetLineWidth(1);
    line.SetLineWidth(2);
    EXPECT_OK(view.GetImpl()->RemoveMarkup(line));

    EXPECT_EQ(log.events, (Events{{PresentationCreated, walk},
                                  {SnapshotCreated, walk, view},
                                  {MarkupChanged, walk, view, line}, // It learns its snapshot's id.
                                  {MarkupAdded, walk, view, line},
                                  {MarkupChanged, walk, view, line},
                                  {MarkupRemoved, walk, view, line}}));
}

TEST_F(MarkupEvents, WaitForTheLastHoldAndThenCountOnce)
{
    Markup markup = AddMarkup(snapshot, ShapeType::Distance);
    const EventLog log;
    {
        // While the hold lives, changes are only remembered. The end of the block releases it, and
        // the three changes arrive as one event.
        const NotificationHold hold(markup);
        markup.SetPenColor(1);
        markup.SetMeasurementValue(2);
        markup.SetFillColor(3);
        EXPECT_TRUE(log.events.empty());
    }
    EXPECT_EQ(log.events, (Events{{MarkupChanged, presentation, snapshot, markup}}));
}

TEST_F(MarkupEvents, ArriveWhenTheLabelIsUpToDate)
{
    Markup markup = AddMarkup(snapshot, ShapeType::Distance);
    std::string seen;
    // The lambda captures nothing, so it can be passed as a plain function, and the string reaches
    // it through the context pointer.
    const auto noteLabel = [](const ChangeEvent& event, void* text) {
        static_cast<std::string*>(text)->append(event.markup.GetLabelText().View()).append(";");
    };
    ChangeListeners::Register(noteLabel, &seen);
    markup.SetMeasurementValue(1.5);
    // The same value again is no change, so the text has two entries, not three. Each shows the
    // label as it reads after the change: 1.5 m, then 1500 mm for unit 2.
    markup.SetMeasurementValue(1.5);
    markup.SetUnitsOfMeasure(2);
    // A listener is identified by function and context together. It has to go before the string it
    // writes to does.
    ChangeListeners::Unregister(noteLabel, &seen);
    EXPECT_EQ(seen, "Distance: 1.500 m;Distance: 1500.000 mm;");
}

TEST(ChangeListeners, AreCalledOnceEachAsTheListStoodBeforeTheEvent)
{
    const auto dismiss = [](const ChangeEvent&, void* log) { ChangeListeners::Unregister(EventLog::Note, log); };
    EventLog staying, leaving;
    // An EventLog listens from its construction. Taking this one out and registering it again
    // below puts it behind dismiss, which can then remove it in the middle of a broadcast, before
    // its turn.
    ChangeListeners::Unregister(EventLog::Note, &leaving);
    ChangeListeners::Register(nullptr, nullptr);
    ChangeListeners::Register(dismiss, &leaving);
    ChangeListeners::Register(EventLog::Note, &leaving);
    // This log is registered already. Registering it again must not make it hear an event twice,
    // so two broadcasts give it two events.
    ChangeListeners::Register(EventLog::Note, &staying);

    // Dismiss removes the leaving log during this first broadcast, but the log still receives the
    // event because the list is taken as it stood at the start. The second broadcast no longer
    // reaches it.
    ChangeListeners::Broadcast({SelectionCleared});
    ChangeListeners::Broadcast({SelectionCleared});
    ChangeListeners::Unregister(nullptr, nullptr);
    ChangeListeners::Unregister(dismiss, &leaving);
    EXPECT_EQ(staying.events.size(), 2u);
    EXPECT_EQ(leaving.events.size(), 1u);
}

TEST_F(Snapshots, ListsThatAreHeldBackAreSentOnceWithTheSave)
{
    presentation.HoldBackLists();
    Snapshot second = AddSnapshot(presentation);
    // The second snapshot gets two markups, so lists sent at once would take two updates for it.
    // Held back, they take one.
    for (Snapshot* owner : {&snapshot, &second, &second})
        AddMarkup(*owner, ShapeType::Line);
    EXPECT_THAT(spy->TakeCommands(), Not(testing::ContainsRegex("Update(Snapshot|Presentation)")));

    ASSERT_OK(presentation.SaveMarkups());
    // The changed lists go out before anything else: one for each of the two snapshots, then one
    // for the presentation.
    EXPECT_THAT(spy->TakeCommands(), testing::StartsWith("UpdateSnapshot UpdateSnapshot UpdatePresentation"));
    // A markup added after that save must reach the file as well, which makes three for the second
    // snapshot.
    AddMarkup(second, ShapeType::Text);

    const MarkupBinder stored = FinalizeAndReopen();
    EXPECT_EQ(SnapshotAt(stored, 0, 0).GetMarkupCount(), 1u);
    EXPECT_EQ(SnapshotAt(stored, 0, 1).GetMarkupCount(), 3u);
}

/// Each snapshot's name and the line widths of its markups, as the project lists them.
std::string Listed(const MarkupBinder& binder)
{
    std::string listed;
    const Presentation presentation = PresentationAt(binder, 0);
    for (uint64_t i = 0; i < presentation.GetSnapshotCount(); ++i)
    {
        const Snapshot snapshot = SnapshotAt(binder, 0, i);
        // The separator is left out before the first snapshot. Two snapshots might read "A 2 3 4,
        // B 5 6".
        listed.append(listed.empty() ? "" : ", ").append(snapshot.GetName().View());
        for (uint64_t j = 0; j < snapshot.GetMarkupCount(); ++j)
            listed.append(" ").append(std::to_string(MarkupAt(snapshot, j).GetLineWidth()));
    }
    return listed;
}

TEST(HeldBackLists, ARefusedOneLosesNoMoreThanTheListsSentOneByOne)
{
    // Sent one by one, each of these refusals is made good by the next list of the same owner.
    const std::pair<const char*, int> refusals[] = {
        {"UpdateSnapshot", 0}, {"UpdateSnapshot", 1}, {"UpdatePresentation", 0}};
    for (const auto& [command, skip] : refusals)
        for (const bool holdBack : {false, true})
        {
            SCOPED_TRACE(std::string(command) + " after " + std::to_string(skip) + (holdBack ? ", held back" : ""));
            SpiedProject project;
            Presentation presentation = project.AddPresentation();
            if (holdBack)
                presentation.HoldBackLists();
            // The refusal is set up before anything is created. Lists sent one by one meet it
            // during the creation below, while held-back lists meet it only in SaveMarkups.
            project.spy->Refuse(command, skip);

            // Widths run on across both snapshots, so each markup can be told apart in the final
            // listing. They start at 2 because 1 is the default and would not make a markup dirty.
            uint8_t width = 2;
            for (const auto& [name, markups] : {std::pair("A", 3), std::pair("B", 2)})
            {
                Snapshot snapshot;
                // Without holding back, the refused list makes this call or CreateMarkup below
                // report a failure. That is expected, and the work goes on with the same objects.
                presentation.CreateSnapshot(snapshot, project.setupId, name, "hdr", {1, 0, 0}, 60).IgnoreFailure();
                for (int i = 0; i < markups; ++i)
                {
                    Markup markup;
                    snapshot.CreateMarkup(markup, ShapeType::Line).IgnoreFailure();
                    markup.SetLineWidth(width++);
                }
            }
            // Drops the commands of the creation, so that only those of the save are examined.
            project.spy->TakeCommands();
            const Status saved = presentation.SaveMarkups();
            const std::string sent = project.spy->TakeCommands();

            // Held back, the refusal falls within the save, which has to report it. Otherwise it
            // is over by then and the save succeeds.
            if (holdBack)
                EXPECT_FAILS_WITH(saved, "Refused.");
            else
                EXPECT_OK(saved);
            // A refused list must not keep the five dirty markups from being sent after it.
            EXPECT_THAT(sent, testing::EndsWith("UpdateMarkup UpdateMarkup UpdateMarkup UpdateMarkup UpdateMarkup"));
            // Whichever list was refused, the reopened file must hold both snapshots with all
            // their markups in order.
            EXPECT_EQ(Listed(project.FinalizeAndReopen()), "A 2 3 4, B 5 6");
        }
}

} // namespace
} // namespace Tav::ProjHier::Markups
