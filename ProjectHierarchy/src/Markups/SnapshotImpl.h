#pragma once

#include "Markups/ChangeNotifier.h"
#include "ProjectHierarchy/Markups/Records.h"
#include "ProjectHierarchy/ProjectLink.h"

namespace Tav::ProjHier::Markups {

class SnapshotViewContext;

class Snapshot::Impl : public std::enable_shared_from_this<Snapshot::Impl>
{
public:
    /// The constructor alone cannot attach the probe, whose factory is given a handle.
    static std::shared_ptr<Impl> Create(const ProjectLink& link, SnapshotRec record);

    Impl(const ProjectLink& link, SnapshotRec record);
    ~Impl();

    bool IsValid() const { return m_link.Connection && m_record.mSnapshotId != 0; }
    uint64_t GetProjectId() const { return m_link.ProjectId; }
    const SnapshotRec& GetRecord() const { return m_record; }
    const PropertyContainer& GetViewOptions() const { return m_viewOptions; }
    SnapshotViewContext& GetViewContext() { return *m_viewContext; }

    /// Null when there is no owner, or no longer.
    std::shared_ptr<Presentation::Impl> GetPresentation() const { return m_notifier.presentation.lock(); }
    void SetPresentation(const std::shared_ptr<Presentation::Impl>& owner) { m_notifier.presentation = owner; }

    Status LoadMarkups();
    Status GetMarkupAtIndex(uint64_t index, Markup& out);
    Status AddMarkup(const Markup& markup);
    Status CreateMarkup(Markup& out, int32_t shapeType);
    Status Commit() const;

    /// Tries every changed markup, and gives the first failure.
    Status SaveMarkups();

    /// A markup that the project fails to erase leaves the snapshot all the same. One that is not here is no failure.
    Status RemoveMarkup(const Markup& markup);
    Status RemoveMarkupAtIndex(uint64_t index);

    /// From project coordinates to those that labels show.
    Pnt3Dbl TransformPoint(const Pnt3Dbl& point) const;

    void OnProbeChanged();

private:
    Status EnsureLoaded() { return m_loaded ? TAV_SUCCESS() : LoadMarkups(); }
    void Adopt(Markup::Impl& markup);

    /// Loads the markups if the index is in range. `function` is the name under which it is not.
    Status Reach(uint64_t index, const char* function);

    ProjectLink m_link;
    SnapshotRec m_record;
    std::vector<Markup> m_markups;
    PropertyContainer m_viewOptions;
    bool m_loaded = false;
    ChangeNotifier m_notifier;
    std::unique_ptr<SnapshotViewContext> m_viewContext;
};

} // namespace Tav::ProjHier::Markups
