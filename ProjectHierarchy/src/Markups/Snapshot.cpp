/*
 * Keeps one snapshot's record and its list of markups in step, and talks to the project through
 * Exchange requests. Snapshot is a handle that may be empty; its methods check for that and pass
 * on to Snapshot::Impl, which holds the state. The record's id list says which markups belong
 * here, while the markup objects are fetched in one request when first needed, through
 * EnsureLoaded. Adding and removing change both lists and tell listeners through the notifier. An
 * Impl has to come from Create, since adopting markups relies on shared ownership.
 */
#include "Markups/Exchange.h"
#include "Markups/MarkupImpl.h"
#include "Markups/PresentationImpl.h"
#include "Markups/SnapshotImpl.h"
#include "Markups/Views/SnapshotViewContext.h"

#include <CoreUtils/PropertyContainerJson.h>

#include <sstream>

namespace Tav::ProjHier::Markups {
namespace {

constexpr const char* NotValid = "Object is invalid.";
constexpr const char* IndexOutOfRange = "Markup index out of range.";

} // namespace

// Adopt calls shared_from_this, which throws on an object that no shared_ptr owns, so every Impl
// has to be made here. The notifier is given its snapshot before the view context attaches.
std::shared_ptr<Snapshot::Impl> Snapshot::Impl::Create(const ProjectLink& link, SnapshotRec record)
{
    auto snapshot = std::make_shared<Impl>(link, std::move(record));
    snapshot->m_notifier.snapshot = snapshot;
    snapshot->m_viewContext->Attach();
    return snapshot;
}

// The view context takes a reference to this object. It is declared last, so it is built after the
// other members and destroyed before them; keep that order in the class.
Snapshot::Impl::Impl(const ProjectLink& link, SnapshotRec record)
    : m_link(link), m_record(std::move(record)), m_viewContext(std::make_unique<SnapshotViewContext>(*this))
{
    if (!m_record.mViewOptions.IsEmpty())
    {
        std::istringstream json(m_record.mViewOptions.str());
        ReadPropertyContainerJson(m_viewOptions, json, false); // Malformed options count as none.
    }
}

// Defined here because the header only forward-declares SnapshotViewContext, and unique_ptr needs
// the complete type to delete it.
Snapshot::Impl::~Impl() = default;

Status Snapshot::Impl::LoadMarkups()
{
    Exchange exchange(m_link);
    // Emptied first, so that loading again replaces the markups instead of listing them twice.
    m_markups.clear();

    std::vector<MarkupRec> records;
    exchange.request.Set(Key::SnapshotId, m_record.mSnapshotId);
    TAV_TRY(WriteIdList(m_record.mMarkupIds, exchange.request, Key::MarkupIds));
    TAV_TRY(exchange.Send(Command::GetMarkups));
    TAV_TRY(ReadMarkupRecList(records, exchange.reply, Key::Markups, exchange.apiVersion));

    for (MarkupRec& record : records)
    {
        const auto markup = CreateMarkupImpl(record.mShapeType);
        if (!markup)
            return TAV_FAILURE("Failed to create new Markup object.");
        markup->Load(std::move(record));
        Adopt(*markup);
        m_markups.emplace_back(markup);
    }
    // Set only after every record has become a markup, so a first load that fails is tried again
    // by the next EnsureLoaded.
    m_loaded = true;
    return TAV_SUCCESS();
}

// Ties a markup to this snapshot and its project. It leaves the markup's snapshot id alone;
// AddMarkup sets that itself.
void Snapshot::Impl::Adopt(Markup::Impl& markup)
{
    markup.SetOwnerSnapshot(shared_from_this());
    markup.SetConnection(m_link.Connection);
    markup.SetProjectId(m_link.ProjectId);
}

// The index is checked against the ids first, so a hopeless one costs no request, and then against
// the markups that arrived. With five ids and three records received, index 5 fails at once, index
// 4 fails after the load, and index 2 succeeds.
Status Snapshot::Impl::Reach(uint64_t index, const char* function)
{
    if (index < m_record.mMarkupIds.size())
    {
        TAV_TRY(EnsureLoaded());
        if (index < m_markups.size()) // A server may send fewer records than it was asked for.
            return TAV_SUCCESS_IN(function);
    }
    return TAV_FAILURE_IN(function, IndexOutOfRange);
}

// On failure `out` is left as it was.
Status Snapshot::Impl::GetMarkupAtIndex(uint64_t index, Markup& out)
{
    TAV_TRY(Reach(index, __PRETTY_FUNCTION__));
    out = m_markups[index];
    return TAV_SUCCESS();
}

Status Snapshot::Impl::AddMarkup(const Markup& markup)
{
    if (markup.IsEmpty())
        return TAV_FAILURE("Markup is invalid.");
    TAV_TRY(EnsureLoaded());

    Markup::Impl& added = *markup.GetImpl();
    const MarkupRec& record = added.GetRecord();
    // A markup that was removed, or failed to be added, still names this snapshot but has no id.
    if (record.mSnapshotId == m_record.mSnapshotId && record.mMarkupId != 0)
        return TAV_SUCCESS();
    // For snapshot 7, a markup that names snapshot 7 and has an id has already returned with
    // success, so it is not listed twice. One that names snapshot 9 is refused here, and one that
    // names none (0) goes on to be adopted.
    if (record.mSnapshotId != m_record.mSnapshotId && record.mSnapshotId != 0)
        return TAV_FAILURE("Markup already belongs to a snapshot.");

    Adopt(added);
    added.SetSnapshotId(m_record.mSnapshotId);
    // The list of ids is what the project is sent, so a markup without an id has to be saved
    // before it can be listed.
    if (record.mMarkupId == 0)
        TAV_TRY(added.Save());

    m_markups.push_back(markup);
    m_record.mMarkupIds.push_back(record.mMarkupId);
    // An owning presentation that holds back lists suppresses the commit here. Without an owner,
    // or with one that does not, the longer id list is sent at once. Listeners are told only after
    // this step has succeeded.
    if (const auto owner = GetPresentation(); !owner || !owner->HoldsBackLists())
        TAV_TRY(Commit());
    m_notifier.NotifyMarkup(ChangeEventType::MarkupAdded, markup);
    return TAV_SUCCESS();
}

Status Snapshot::Impl::CreateMarkup(Markup& out, int32_t shapeType)
{
    const Markup markup(CreateMarkupImpl(shapeType));
    if (markup.IsEmpty())
        return TAV_FAILURE("Couldn't allocate new Markup.");
    // Handed out before adding, so the caller has the markup even when AddMarkup fails.
    out = markup;
    return AddMarkup(markup);
}

// Sends the whole record, id list included, and not just what changed. It needs a connection and a
// nonzero snapshot id.
Status Snapshot::Impl::Commit() const
{
    if (!IsValid())
        return TAV_FAILURE(NotValid);
    Exchange exchange(m_link);
    TAV_TRY(WriteSnapshotRec(m_record, exchange.request, Key::Snapshot, exchange.apiVersion));
    return exchange.Send(Command::UpdateSnapshot);
}

// A snapshot that is not valid has nowhere to save to, and that counts as success.
Status Snapshot::Impl::SaveMarkups()
{
    Status result = TAV_SUCCESS();
    if (!IsValid())
        return result;

    for (uint64_t i = 0; i < m_record.mMarkupIds.size(); ++i)
    {
        Markup markup;
        // A markup that cannot be fetched ends the loop, but a save that failed earlier is still
        // the failure reported.
        if (const Status fetched = GetMarkupAtIndex(i, markup); !fetched.IsOk())
            return result.IsOk() ? fetched : result;
        if (!markup.IsDirty())
            continue;
        // The save runs whatever `result` holds; the condition only decides whether its status is
        // kept.
        if (const Status saved = markup.GetImpl()->Save(); result.IsOk())
            result = saved;
    }
    return result;
}

Status Snapshot::Impl::RemoveMarkup(const Markup& markup)
{
    for (uint64_t i = 0; i < m_record.mMarkupIds.size(); ++i)
    {
        Markup candidate;
        TAV_TRY(GetMarkupAtIndex(i, candidate));
        // Returns straight away, because the removal shortens the lists that this loop walks.
        if (candidate == markup)
            return RemoveMarkupAtIndex(i);
    }
    return TAV_SUCCESS();
}

Status Snapshot::Impl::RemoveMarkupAtIndex(uint64_t index)
{
    TAV_TRY(Reach(index, __PRETTY_FUNCTION__));
    // A copy of the handle, not a reference into the list: the entry is erased below, and the
    // markup is still needed for Erase.
    const Markup markup = m_markups[index];
    // Listeners are told while the markup is still in both lists, so they can still find it there.
    m_notifier.NotifyMarkup(ChangeEventType::MarkupRemoved, markup);

    std::vector<uint64_t>& ids = m_record.mMarkupIds;
    if (const auto id = std::find(ids.begin(), ids.end(), markup.GetImpl()->GetRecord().mMarkupId); id != ids.end())
        ids.erase(id);
    std::erase(m_markups, markup); // Not by the index: a listener may have changed the list.
    return markup.GetImpl()->Erase();
}

// Without a probe the point comes back unchanged, since `shown` starts as a copy of it.
Pnt3Dbl Snapshot::Impl::TransformPoint(const Pnt3Dbl& point) const
{
    Pnt3Dbl shown = point;
    if (Gfx::MeasurementProbe* probe = m_viewContext->GetProbe())
        probe->TransformPoint(point, shown);
    return shown;
}

// Reaches only the markups already loaded; it does not cause a load.
void Snapshot::Impl::OnProbeChanged()
{
    for (const Markup& markup : m_markups)
        markup.GetImpl()->OnProbeChanged();
}

bool Snapshot::IsValid() const
{
    return !IsEmpty() && GetImpl()->IsValid();
}

uint64_t Snapshot::GetProjectId() const
{
    return IsEmpty() ? 0 : GetImpl()->GetProjectId();
}

uint64_t Snapshot::GetSetupId() const
{
    return IsEmpty() ? 0 : GetImpl()->GetRecord().mSetupId;
}

String Snapshot::GetName() const
{
    return IsEmpty() ? String() : GetImpl()->GetRecord().mName;
}

// Asks for a valid snapshot, not just a handle that isn't empty: without a connection or an id the
// result is an empty string.
String Snapshot::GetLayer() const
{
    return IsValid() ? GetImpl()->GetRecord().mLayer : String();
}

double Snapshot::GetFov() const
{
    return IsEmpty() ? 0 : GetImpl()->GetRecord().mFov;
}

Status Snapshot::GetLook(Pnt3Dbl& out) const
{
    if (IsEmpty())
        return TAV_FAILURE(NotValid);
    out = GetImpl()->GetRecord().mLook;
    return TAV_SUCCESS();
}

Status Snapshot::GetViewOptions(PropertyContainer& out) const
{
    if (!IsValid())
        return TAV_FAILURE(NotValid);
    out = GetImpl()->GetViewOptions();
    return TAV_SUCCESS();
}

// Counts the ids in the record, so it needs no request and may exceed the number of markups that a
// load brings.
uint64_t Snapshot::GetMarkupCount() const
{
    return IsEmpty() ? 0 : GetImpl()->GetRecord().mMarkupIds.size();
}

// An empty handle has no markups, so any index is reported as out of range.
Status Snapshot::GetMarkupAtIndex(uint64_t index, Markup& out) const
{
    return IsEmpty() ? TAV_FAILURE(IndexOutOfRange) : GetImpl()->GetMarkupAtIndex(index, out);
}

Status Snapshot::LoadMarkups()
{
    return IsEmpty() ? TAV_FAILURE(NotValid) : GetImpl()->LoadMarkups();
}

Status Snapshot::AddMarkup(const Markup& markup)
{
    return IsEmpty() ? TAV_FAILURE(NotValid) : GetImpl()->AddMarkup(markup);
}

Status Snapshot::CreateMarkup(Markup& out, int32_t shapeType)
{
    return IsEmpty() ? TAV_FAILURE(NotValid) : GetImpl()->CreateMarkup(out, shapeType);
}

} // namespace Tav::ProjHier::Markups
