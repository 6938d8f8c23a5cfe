/*
 * Ends a snapshot's shared selection, refits the frame around it, and hands the current viewport
 * to markups as they are added. The probe is made on demand, and once attached its changes go to
 * the snapshot. The selection and the probe both reach the snapshot through a reference, so the
 * snapshot must outlive this context.
 */
#include "Markups/Views/SnapshotViewContext.h"

#include "Markups/MarkupImpl.h"
#include "Markups/SnapshotImpl.h"
#include "Markups/Views/ChangedSignal.h"

#include <utility>

namespace Tav::ProjHier::Markups {

void SelectionState::ClearSelection()
{
    if (selected.empty())
        return;
    // The list is emptied before the loop, so that a view that removes its markup while its
    // editing ends can't disturb the iteration. The taken handles last until the loop is done.
    for (const Markup& markup : std::exchange(selected, {}))
    {
        Markup::View& view = markup.GetImpl()->GetView();
        view.SetEditing(false);
        view.SetSelected(false);
    }
    ChangeListeners::Broadcast({ChangeEventType::SelectionCleared, {}, Snapshot(m_snapshot.shared_from_this())});
}

void SelectionState::UpdateBounds()
{
    if (mode < FirstFramedMode)
        return;
    bounds = Rect::Empty();
    for (const Markup& markup : selected)
        bounds.Unite(markup.GetImpl()->GetView().GetBounds());
    frame.SetFromRect(bounds);
    degenerate = bounds.IsEmpty() || bounds.IsPoint();
}

struct SnapshotViewContext::Subscription
{
    boost::signals2::scoped_connection connection;
};

SnapshotViewContext::SnapshotViewContext(Snapshot::Impl& snapshot) : selection(snapshot), m_snapshot(snapshot) {}

SnapshotViewContext::~SnapshotViewContext() = default;

void SnapshotViewContext::Attach()
{
    if (Gfx::MeasurementProbe* probe = GetProbe())
    {
        m_subscription = std::make_unique<Subscription>();
        m_subscription->connection = probe->GetChangedSignal().connect([this] { m_snapshot.OnProbeChanged(); });
    }
}

Gfx::MeasurementProbe* SnapshotViewContext::GetProbe()
{
    // A null result isn't remembered as final: the next call asks the factory again.
    if (const auto makeProbe = Gfx::GetFactories().makeProbe; !m_probe && makeProbe)
        m_probe = makeProbe(Snapshot(m_snapshot.shared_from_this()), &m_snapshot);
    return m_probe.get();
}

void SnapshotViewContext::OnChange(const ChangeEvent& event) const
{
    if (event.type == ChangeEventType::MarkupAdded && !event.markup.IsEmpty())
        event.markup.GetImpl()->SetViewportSize(viewport);
}

} // namespace Tav::ProjHier::Markups
