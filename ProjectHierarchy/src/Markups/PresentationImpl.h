#pragma once

#include "Markups/ChangeNotifier.h"
#include "ProjectHierarchy/Markups/Records.h"
#include "ProjectHierarchy/ProjectLink.h"

namespace Tav::ProjHier::Markups {

class Presentation::Impl : public std::enable_shared_from_this<Presentation::Impl>
{
public:
    /// Loads the snapshots too. If that fails the presentation exists without them, and getting one fails.
    static std::shared_ptr<Impl> Create(const ProjectLink& link, PresentationRec record);

    Impl(const ProjectLink& link, PresentationRec record);

    bool IsValid() const { return m_link.Connection && m_record.mPresentationId != 0; }
    uint64_t GetProjectId() const { return m_link.ProjectId; }
    const PresentationRec& GetRecord() const { return m_record; }

    Status LoadSnapshots();
    Status GetSnapshotAtIndex(uint64_t index, Snapshot& out) const;

    /// The model's ids, history and markups are not taken over.
    Status CreateSnapshot(Snapshot& out, const SnapshotRec& model);

    Status Commit() const;
    Status SaveMarkups();

    void HoldBackLists() { m_holdsBackLists = true; }
    bool HoldsBackLists() const { return m_holdsBackLists; }

private:
    Status SendLists();

    /// Empty when memory has run out.
    Snapshot Append(SnapshotRec record);

    ProjectLink m_link;
    uint64_t m_apiVersion;
    PresentationRec m_record;
    std::vector<Snapshot> m_snapshots;
    bool m_holdsBackLists = false;
    ChangeNotifier m_notifier;
};

} // namespace Tav::ProjHier::Markups
