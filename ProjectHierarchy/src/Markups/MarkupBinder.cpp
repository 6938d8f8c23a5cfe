/*
 * Loads the presentations of a project and creates further ones under names that are still free.
 * MarkupBinder::Create fills a new implementation and hands it out only if loading succeeded.
 * Loaded and newly created records both enter through Append, which keeps the list and the table
 * of names in step; FindFreeName relies on that table. An empty binder has no presentations and
 * refuses to create any.
 */
#include "ProjectHierarchy/Markups/MarkupBinder.h"

#include "Markups/Exchange.h"
#include "Markups/PresentationImpl.h"
#include "ProjectHierarchy/Terrestrial.h"

#include <unordered_map>

namespace Tav::ProjHier {
namespace Markups {

class MarkupBinder::Impl
{
public:
    explicit Impl(ProjectLink link) : m_link(std::move(link)) {}

    bool IsValid() const { return m_link.Connection && m_link.ProjectId != 0; }
    const std::vector<Presentation>& GetPresentations() const { return m_presentations; }

    Status LoadPresentations();
    Status CreatePresentation(Presentation& out, const char* baseName);

    // Static, so that an empty binder, which has no implementation to call, can report the same
    // failure.
    static Status RefuseCreation()
    {
        return TAV_FAILURE_IN("Tav::ProjHier::Markups::MarkupBinder::Impl::CreatePresentation",
                              "Only a valid Binder object can create presentations.");
    }

private:
    // The returned reference points into the vector and holds only until the next Append, which
    // may reallocate it.
    const Presentation& Append(PresentationRec record);
    std::string FindFreeName(const std::string& baseName);

    ProjectLink m_link;
    std::vector<Presentation> m_presentations;

    /// The first presentation of a name decides: one without an id leaves the name free.
    std::unordered_map<std::string, bool> m_isNameTaken;

    /// How many forms of a base name are known to be taken. No name is ever given back, so a search resumes there.
    std::unordered_map<std::string, uint64_t> m_takenForms;
};

// Asks for the ids first and then for the records of those ids. Nothing is appended until both
// replies have been read, so a failure adds no presentations.
Status MarkupBinder::Impl::LoadPresentations()
{
    Exchange listing(m_link);
    std::vector<uint64_t> ids;
    TAV_TRY(listing.Send(Command::GetPresentationIds));
    TAV_TRY(ReadIdList(ids, listing.reply, Key::PresentationIds));

    Exchange fetch(m_link);
    std::vector<PresentationRec> records;
    TAV_TRY(WriteIdList(ids, fetch.request, Key::PresentationIds));
    TAV_TRY(fetch.Send(Command::GetPresentations));
    // The records are read with the version that their own request announced.
    TAV_TRY(ReadPresentationRecList(records, fetch.reply, Key::Presentations, fetch.apiVersion));

    for (PresentationRec& record : records)
        Append(std::move(record));
    return TAV_SUCCESS();
}

Status MarkupBinder::Impl::CreatePresentation(Presentation& out, const char* baseName)
{
    // This can precede the validity check, because NegotiateApiVersion accepts a null connection.
    Exchange exchange(m_link);
    if (!IsValid())
        return RefuseCreation();

    PresentationRec record;
    record.mName = FindFreeName(baseName ? baseName : "Presentation");
    TAV_TRY(WritePresentationRec(record, exchange.request, Key::Presentation, exchange.apiVersion));
    TAV_TRY(exchange.Send(Command::CreatePresentation));
    TAV_TRY(exchange.reply.Get(Key::PresentationId, record.mPresentationId));

    // Append comes after the id has arrived, so a failed request does not use up the name. The
    // caller's handle is a copy, so a listener that creates another presentation and makes the
    // vector grow does not disturb it.
    out = Append(std::move(record));
    ChangeListeners::Broadcast({ChangeEventType::PresentationCreated, out});
    return TAV_SUCCESS();
}

const Presentation& MarkupBinder::Impl::Append(PresentationRec record)
{
    const auto presentation = Presentation::Impl::Create(m_link, std::move(record));
    m_isNameTaken.emplace(presentation->GetRecord().mName.str(), presentation->IsValid());
    return m_presentations.emplace_back(presentation);
}

std::string MarkupBinder::Impl::FindFreeName(const std::string& baseName)
{
    // The counter is a reference into the map, so its progress is kept for the next search. With
    // "Plan" and "Plan #2" taken, it goes from 0 to 2 and yields "Plan #3"; the next search starts
    // by testing that name.
    for (uint64_t& taken = m_takenForms[baseName];; ++taken)
    {
        std::string name = taken == 0 ? baseName : baseName + " #" + std::to_string(taken + 1);
        if (const auto found = m_isNameTaken.find(name); found == m_isNameTaken.end() || !found->second)
            return name;
    }
}

Status MarkupBinder::Create(MarkupBinder& out, std::shared_ptr<IfcConnection> connection, uint64_t projectId)
{
    const auto binder = std::make_shared<Impl>(ProjectLink{std::move(connection), projectId});
    TAV_TRY(binder->LoadPresentations());
    out = MarkupBinder(binder);
    return TAV_SUCCESS();
}

bool MarkupBinder::IsValid() const
{
    return !IsEmpty() && GetImpl()->IsValid();
}

uint64_t MarkupBinder::GetPresentationCount() const
{
    return IsEmpty() ? 0 : GetImpl()->GetPresentations().size();
}

// Leaves the caller's presentation as it was when the index is out of range or the binder is
// empty.
void MarkupBinder::GetPresentationAtIndex(uint64_t index, Presentation& out) const
{
    if (index < GetPresentationCount())
        out = GetImpl()->GetPresentations()[index];
}

Status MarkupBinder::CreatePresentation(Presentation& out, const char* baseName)
{
    return IsEmpty() ? Impl::RefuseCreation() : GetImpl()->CreatePresentation(out, baseName);
}

} // namespace Markups

Status Terrestrial::GetMarkupBinder(Markups::MarkupBinder& binder) const
{
    if (!IsValid())
        return TAV_FAILURE("Only valid Terrestrial objects can have Markup children.");
    return Markups::MarkupBinder::Create(binder, m_link.Connection, m_link.ProjectId);
}

} // namespace Tav::ProjHier
