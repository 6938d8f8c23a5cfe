/*
 * Checks what the project's store accepts, by sending it records that the public classes would not
 * produce and by changing a file after it is finalised. Most checks compare the message of the
 * refusal, and then reopen the file to see that the stored records are still the expected ones.
 */
#include "Markups/Exchange.h"
#include "Markups/MarkupImpl.h"
#include "Markups/PresentationImpl.h"
#include "Markups/SnapshotImpl.h"
#include "SpiedProject.h"

namespace Tav::ProjHier::Markups {
namespace {

using testing::HasSubstr;
using MarkupStore = SnapshotFixture;

TEST_F(MarkupStore, RefusesRecordsThatWouldBreakTheTree)
{
    // The second snapshot owns a markup of its own, which gives the checks below an id that exists
    // but belongs elsewhere.
    Snapshot other = AddSnapshot(presentation);
    const MarkupRec own = AddMarkup(snapshot, ShapeType::Line).GetImpl()->GetRecord();
    const MarkupRec foreign = AddMarkup(other, ShapeType::Line).GetImpl()->GetRecord();

    // Sends a record straight over the project's link, past the spy and the object tree, and
    // returns the message of the answer. Each call has its own exchange, and the record is written
    // for the version which that exchange reports.
    const auto send = [&](const char* command, auto write, const char* key, const auto& record) {
        Exchange exchange(project.GetLink());
        EXPECT_OK(write(record, exchange.request, key, exchange.apiVersion));
        return std::string(exchange.Send(command).GetMessage());
    };
    // Only the id list differs from the record that the snapshot has now, so a refusal can come
    // from nothing but the ids.
    const auto list = [&](std::vector<uint64_t> ids) {
        SnapshotRec record = snapshot.GetImpl()->GetRecord();
        record.mMarkupIds = std::move(ids);
        return send("UpdateSnapshot", WriteSnapshotRec, "Snapshot", record);
    };
    EXPECT_EQ(list({7}), "The project has no Markup with the id 7.");
    EXPECT_THAT(list({own.mMarkupId, own.mMarkupId}), HasSubstr("listed twice"));
    EXPECT_THAT(list({foreign.mMarkupId}), HasSubstr("another Snapshot"));

    // The id is that of the first markup but the owner is the other snapshot, so this tries to
    // move a markup between snapshots.
    const MarkupRec moved{.mMarkupId = own.mMarkupId, .mSnapshotId = foreign.mSnapshotId};
    EXPECT_THAT(send("UpdateMarkup", WriteMarkupRec, "Markup", moved), HasSubstr("another Snapshot"));
    EXPECT_EQ(send("UpdateMarkup", WriteMarkupRec, "Markup", MarkupRec{.mMarkupId = 7}),
              "The project has no Markup with the id 7.");
    EXPECT_EQ(send("CreateMarkup", WriteMarkupRec, "Markup", MarkupRec{.mSnapshotId = 7}),
              "The project has no Snapshot with the id 7.");
    // The record itself is good, but it stands under a key that the command does not look for.
    EXPECT_EQ(send("CreateMarkup", WriteMarkupRec, "Misplaced", own), "The request has no Markup.");
    EXPECT_FAILS_WITH(presentation.CreateSnapshot(other, 7, "", "", {}, 60), "The project has no Setup with the id 7.");

    // None of the refused requests may have left anything behind: the first snapshot still has its
    // one markup, with the record it had at the start.
    const Snapshot stored = SnapshotAt(FinalizeAndReopen(), 0, 0);
    ASSERT_EQ(stored.GetMarkupCount(), 1u);
    EXPECT_EQ(MarkupAt(stored, 0).GetImpl()->GetRecord(), own);
}

TEST_F(MarkupStore, KeepsViewOptionsThatAnOldClientCannotSend)
{
    // This replaces the fixture's handle with a second snapshot, which is why the result is looked
    // up at index 1. It is created while the spy still reports version 2.0.0, so that the options
    // get into the store before the client turns old.
    ASSERT_OK(presentation.GetImpl()->CreateSnapshot(snapshot, {.mViewOptions = "{}"}));
    spy->version = {{1, 6, 0}};
    AddMarkup(snapshot, ShapeType::Text);
    EXPECT_EQ(SnapshotAt(FinalizeAndReopen(), 0, 1).GetImpl()->GetRecord().mViewOptions, "{}");
}

TEST_F(MarkupStore, AFinishedFileTakesNoChanges)
{
    AddMarkup(snapshot, ShapeType::Text);
    const MarkupBinder reopened = FinalizeAndReopen();
    Markup markup = MarkupAt(SnapshotAt(reopened, 0, 0), 0);
    // The new label gives SaveMarkups a change to send; without one there might be nothing to
    // refuse.
    markup.SetLabelText("Door");
    EXPECT_FAILS_WITH(PresentationAt(reopened, 0).SaveMarkups(), "The project takes no more changes.");
    EXPECT_FAILS_WITH(markup.GetImpl()->Erase(), "The project takes no more changes.");
}

} // namespace
} // namespace Tav::ProjHier::Markups
