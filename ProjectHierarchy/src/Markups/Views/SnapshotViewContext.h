#pragma once

#include "Markups/Views/Shapes.h"
#include "ProjectHierarchy/Markups/ChangeEvents.h"

namespace Tav::ProjHier::Markups {

/// Which markups of a snapshot are selected, and the frame around them. The host that edits them fills it.
class SelectionState
{
public:
    /// The frame is kept up from this mode on.
    static constexpr int32_t FirstFramedMode = 3;

    explicit SelectionState(Snapshot::Impl& snapshot) : m_snapshot(snapshot) {}

    /// Ends the editing and the selection of each view, and sends `SelectionCleared` if there was any.
    void ClearSelection();
    void UpdateBounds();

    /// Handles rather than views: ending the editing may take a markup out of its snapshot.
    std::vector<Markup> selected;
    Rect bounds;
    RectangleOutline frame{1, 1};
    bool degenerate = false;
    int32_t mode = 0;

private:
    Snapshot::Impl& m_snapshot;
};

/// What the views of one snapshot's markups share. The snapshot owns it.
class SnapshotViewContext
{
public:
    explicit SnapshotViewContext(Snapshot::Impl& snapshot);
    ~SnapshotViewContext();

    /// Makes the snapshot's markups follow the changes of the probe.
    void Attach();

    /// Made when first asked for; null while the factory gives none.
    Gfx::MeasurementProbe* GetProbe();

    /// Takes the events that name this context's snapshot.
    void OnChange(const ChangeEvent& event) const;

    /// Given to each markup that is added to the snapshot.
    Pnt2Flt viewport{1, 1};
    SelectionState selection;

private:
    struct Subscription;

    Snapshot::Impl& m_snapshot;
    std::unique_ptr<Gfx::MeasurementProbe> m_probe;
    std::unique_ptr<Subscription> m_subscription;
};

} // namespace Tav::ProjHier::Markups
