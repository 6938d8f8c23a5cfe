/*
 * Keeps a presentation and its snapshots in step with the server. Each request is an `Exchange` in
 * the API version negotiated at construction, and each snapshot, loaded or new, enters through
 * `Append`. The record's id list and the loaded snapshots are separate: the count comes from the
 * first, the objects from the second. While lists are held back, `CreateSnapshot` does not commit
 * the id list; `SaveMarkups` sends it later, before the markups. The public methods forward to the
 * implementation and answer for an empty handle themselves.
 */
#include "Markups/Exchange.h"
#include "Markups/PresentationImpl.h"
#include "Markups/SnapshotImpl.h"

namespace Tav::ProjHier::Markups {
namespace {

constexpr const char* NotValid = "Presentation is not valid.";
constexpr const char* IndexOutOfRange = "Snapshot index out of range.";
constexpr const char* NoSnapshotMade = "Failed to create new Snapshot object.";

} // namespace

std::shared_ptr<Presentation::Impl> Presentation::Impl::Create(const ProjectLink& link, PresentationRec record)
{
    auto presentation = std::make_shared<Impl>(link, std::move(record));
    presentation->m_notifier.presentation = presentation;
    // Loading waits until a shared pointer owns the object, because `Append` calls
    // `shared_from_this`.
    presentation->LoadSnapshots().IgnoreFailure();
    return presentation;
}

Presentation::Impl::Impl(const ProjectLink& link, PresentationRec record)
    : m_link(link), m_apiVersion(NegotiateApiVersion(link.Connection.get())), m_record(std::move(record))
{}

Status Presentation::Impl::LoadSnapshots()
{
    // Cleared before the request, so a failed reload leaves no stale snapshots. The ids in the
    // record stay, and with them the count.
    m_snapshots.clear();

    Exchange exchange(m_link, m_apiVersion);
    std::vector<SnapshotRec> records;
    exchange.request.Set(Key::PresentationId, m_record.mPresentationId);
    TAV_TRY(WriteIdList(m_record.mSnapshotIds, exchange.request, Key::SnapshotIds));
    TAV_TRY(exchange.Send(Command::GetSnapshots));
    TAV_TRY(ReadSnapshotRecList(records, exchange.reply, Key::Snapshots, m_apiVersion));

    for (SnapshotRec& record : records)
        if (Append(std::move(record)).IsEmpty())
            return TAV_FAILURE(NoSnapshotMade);
    return TAV_SUCCESS();
}

Status Presentation::Impl::GetSnapshotAtIndex(uint64_t index, Snapshot& out) const
{
    // Both sizes count: with 3 ids and a refused load, the count is 3 but index 0 is out of range.
    if (index >= m_record.mSnapshotIds.size() || index >= m_snapshots.size())
        return TAV_FAILURE(IndexOutOfRange);
    out = m_snapshots[index];
    return TAV_SUCCESS();
}

Status Presentation::Impl::CreateSnapshot(Snapshot& out, const SnapshotRec& model)
{
    if (!IsValid())
        return TAV_FAILURE(NotValid);

    SnapshotRec record = model;
    record.mSnapshotId = 0;
    record.mPresentationId = m_record.mPresentationId;
    record.mHistory = {};
    record.mMarkupIds.clear();

    Exchange exchange(m_link, m_apiVersion);
    TAV_TRY(WriteSnapshotRec(record, exchange.request, Key::Snapshot, m_apiVersion));
    TAV_TRY(exchange.Send(Command::CreateSnapshot));
    // The server assigns the id. Up to here a failure leaves this presentation and `out`
    // unchanged.
    TAV_TRY(exchange.reply.Get(Key::SnapshotId, record.mSnapshotId));

    // `Append` gets a copy, as the id in `record` is still needed below.
    const Snapshot snapshot = Append(record);
    if (snapshot.IsEmpty())
        return TAV_FAILURE(NoSnapshotMade);
    out = snapshot;
    m_record.mSnapshotIds.push_back(record.mSnapshotId);

    // A refused commit does not undo the creation: `out` is set, listeners are told, and the
    // failure is returned last.
    const Status committed = m_holdsBackLists ? TAV_SUCCESS() : Commit();
    m_notifier.NotifySnapshot(ChangeEventType::SnapshotCreated, snapshot);
    return committed;
}

Status Presentation::Impl::Commit() const
{
    if (!IsValid())
        return TAV_FAILURE("Object is invalid.");
    Exchange exchange(m_link, m_apiVersion);
    TAV_TRY(WritePresentationRec(m_record, exchange.request, Key::Presentation, m_apiVersion));
    return exchange.Send(Command::UpdatePresentation);
}

Status Presentation::Impl::SendLists()
{
    // Sent one by one, a refused list is made good by the owner's next one, which carries the whole list. Held back,
    // each list goes once, so a refused one goes once more in place of that next one. No refusal keeps the other
    // lists from going, and the first is the one reported.
    m_holdsBackLists = false;
    Status first = TAV_SUCCESS();
    const auto send = [&first](const auto& commit) {
        // The second try's result is dropped, so a refusal is reported even if the retry succeeds.
        // If the second of two snapshots is refused, the order is first, second, second again,
        // presentation.
        if (const Status sent = commit(); !sent.IsOk())
        {
            if (first.IsOk())
                first = sent;
            commit().IgnoreFailure();
        }
    };
    for (const Snapshot& snapshot : m_snapshots)
        send([&snapshot] { return snapshot.GetImpl()->Commit(); });
    send([this] { return Commit(); });
    return first;
}

Status Presentation::Impl::SaveMarkups()
{
    // Markups are saved even if a list was refused. The first snapshot that fails to save its
    // markups ends the loop, but a list failure takes precedence in the result.
    const Status lists = m_holdsBackLists ? SendLists() : TAV_SUCCESS();
    if (IsValid())
        for (const Snapshot& snapshot : m_snapshots)
            if (const Status saved = snapshot.GetImpl()->SaveMarkups(); !saved.IsOk())
                return lists.IsOk() ? saved : lists;
    return lists;
}

Snapshot Presentation::Impl::Append(SnapshotRec record)
{
    try
    {
        const auto snapshot = Snapshot::Impl::Create(m_link, std::move(record));
        snapshot->SetPresentation(shared_from_this());
        return m_snapshots.emplace_back(snapshot);
    }
    catch (const std::bad_alloc&)
    {
        // Only running out of memory becomes an empty snapshot; other exceptions pass through.
        return {};
    }
}

uint64_t Presentation::GetId() const
{
    return IsEmpty() ? 0 : GetImpl()->GetRecord().mPresentationId;
}

uint64_t Presentation::GetProjectId() const
{
    return IsEmpty() ? 0 : GetImpl()->GetProjectId();
}

String Presentation::GetName() const
{
    return IsEmpty() ? String() : GetImpl()->GetRecord().mName;
}

uint64_t Presentation::GetSnapshotCount() const
{
    return IsEmpty() ? 0 : GetImpl()->GetRecord().mSnapshotIds.size();
}

Status Presentation::GetSnapshotAtIndex(uint64_t index, Snapshot& out) const
{
    // An empty handle answers like a presentation without snapshots.
    return IsEmpty() ? TAV_FAILURE(IndexOutOfRange) : GetImpl()->GetSnapshotAtIndex(index, out);
}

Status Presentation::CreateSnapshot(Snapshot& out, uint64_t setupId, TextRef name, TextRef layer, const Pnt3Dbl& look,
                                    double fov)
{
    if (IsEmpty())
        return TAV_FAILURE(NotValid);
    // Members not named here, such as the duration and the view options, keep their defaults.
    return GetImpl()->CreateSnapshot(
        out, {.mSetupId = setupId, .mLook = look, .mFov = fov, .mName = name.c_str(), .mLayer = layer.c_str()});
}

// Lasts until the next `SaveMarkups`, which sends the lists and ends the holding back.
void Presentation::HoldBackLists()
{
    if (!IsEmpty())
        GetImpl()->HoldBackLists();
}

Status Presentation::SaveMarkups()
{
    // An empty handle has nothing to save, which counts as success.
    return IsEmpty() ? TAV_SUCCESS() : GetImpl()->SaveMarkups();
}

} // namespace Tav::ProjHier::Markups
