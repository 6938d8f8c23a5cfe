/*
 * Converts between a markup's normalised shape points and screen points, and rebuilds the screen
 * geometry only when it is out of date. Hit tests, intersection and drawing bring the geometry up
 * to date first, then ask the derived kind through its virtual methods. Mouse events run a small
 * state machine that begins, drags and ends one point at a time.
 */
#include "Markups/Views/View.h"

#include "Markups/MarkupImpl.h"
#include "Markups/SnapshotImpl.h"
#include "Markups/Views/SnapshotViewContext.h"

#include <cmath>
#include <utility>

namespace Tav::ProjHier::Markups {
namespace {

/// Keeps the tremor of a hand from starting the next point.
bool IsFarEnough(const Pnt2Flt& offset)
{
    // The distances along both axes are summed: an offset of (3, 1) is enough, one of (2, 1) is
    // not.
    return std::abs(offset.x) + std::abs(offset.y) >= 4;
}

} // namespace

Markup::View::View(Markup::Impl& markup) : m_markup(markup)
{
    SetViewportSize({1, 1});
}

const MarkupRec& Markup::View::GetRecord() const
{
    return m_markup.GetRecord();
}

bool Markup::View::IsCurrent() const
{
    return m_revision == m_markup.GetChangeCount();
}

void Markup::View::SetViewportSize(const Pnt2Flt& size)
{
    if (size == m_viewport)
        return;
    m_viewport = size;
    m_centre = size * 0.5f;
    // Half the height scales both axes, so shapes keep their proportions. In an 800 by 600
    // viewport the scale is 300, and normalised (1, 1) lands on (700, 600).
    m_scale = m_centre.y;
    m_inverseScale = 1 / m_scale;
    // Moves the revision off the change count, so that the next update rebuilds although the
    // markup itself has not changed.
    --m_revision;
}

Rect Markup::View::ToScreenRect(const Rect& normalised) const
{
    return Rect::FromPoints(ToScreen(normalised.Min()), ToScreen(normalised.Max()));
}

void Markup::View::SetPoint(uint64_t index, Pnt2Flt point)
{
    if (index >= m_points.size())
        m_points.resize(index + 1, point);
    m_points[index] = point;
    m_markup.SetShapePoint(index, ToNormalised(point)).IgnoreFailure();
}

void Markup::View::SyncPoints()
{
    if (IsCurrent())
        return;
    const std::vector<Pnt2Flt>& shapePoints = GetRecord().mShapePoints;
    // The list only grows here, so screen points beyond those in the record are kept.
    m_points.resize(std::max(m_points.size(), shapePoints.size()));
    for (size_t i = 0; i < shapePoints.size(); ++i)
        m_points[i] = ToScreen(shapePoints[i]);
}

void Markup::View::UpdateGeometry()
{
    if (IsCurrent())
        return;
    SyncPoints();
    // With too few points the revision stays behind, and the next call tries again.
    if (Rebuild())
        m_revision = m_markup.GetChangeCount();
}

bool Markup::View::HitTest(const Pnt2Flt& point)
{
    UpdateGeometry();
    return Covers(point);
}

bool Markup::View::Intersects(const Rect& rect)
{
    UpdateGeometry();
    return Touches(rect);
}

Status Markup::View::Draw(Gfx::Canvas& canvas, DrawMode mode)
{
    UpdateGeometry();
    Paint(canvas, mode == DrawMode::Highlighted);
    return TAV_SUCCESS();
}

void Markup::View::SetSelected(bool selected)
{
    if (m_selected && !selected && m_markup.IsDirty())
        m_markup.Save().IgnoreFailure();
    m_selected = selected;
}

void Markup::View::SetEditing(bool editing)
{
    // The exchange yields the former state, so only a change from editing to not editing can
    // remove the markup.
    if (std::exchange(m_editing, editing) && !editing && !m_markup.IsPlanted())
        RemoveFromSnapshot();
}

void Markup::View::RemoveFromSnapshot()
{
    if (const auto owner = m_markup.GetOwnerSnapshot())
        owner->RemoveMarkup(Markup(m_markup.shared_from_this())).IgnoreFailure();
}

bool Markup::View::Translate(const Pnt2Flt& delta)
{
    // A distance needs scaling but no centre: 30 pixels at a scale of 300 are 0.1.
    const bool moved = m_markup.Translate(delta * m_inverseScale);
    if (moved)
        UpdateGeometry();
    return moved;
}

bool Markup::View::Transform(const Rect& from, const Rect& to)
{
    const auto normalise = [&](const Rect& r) {
        return Rect::FromPoints(ToNormalised(r.Min()), ToNormalised(r.Max()));
    };
    const bool moved = m_markup.Transform(normalise(from), normalise(to));
    if (moved)
        UpdateGeometry();
    return moved;
}

bool Markup::View::OnMouse(const MouseEvent& event)
{
    if (!event.IsKnown())
        return true;
    m_mouse = event.GetPosition();

    if (m_dragging)
    {
        // While a point is dragged, a press and a release both end it, if the primary button is
        // set in the event.
        if (event.type == MouseEvent::Move)
            DragPoint();
        else if (event.buttons & MouseEvent::PrimaryButton)
            EndPoint();
    }
    else if (event.IsPrimary(MouseEvent::Press) ||
             (event.type == MouseEvent::Move && !m_points.empty() && IsFarEnough(m_mouse - m_points.back())))
        BeginPoint();
    return true;
}

void Markup::View::BeginPoint()
{
    if (m_dragging)
        return;
    // The index is one past the last point, so this appends.
    SetPoint(m_points.size(), m_mouse);
    m_dragging = true;
}

void Markup::View::DragPoint()
{
    if (m_dragging)
        SetPoint(m_points.size() - 1, m_mouse);
}

void Markup::View::EndPoint()
{
    if (!m_dragging)
        return;
    DragPoint();
    // A refused point stays in the drag and goes on following the mouse.
    if (!AcceptPoint(m_mouse))
        return;
    m_dragging = false;
    if (m_points.size() == m_markup.GetMaxShapePoints())
        m_markup.SetPlanted(true);
}

Gfx::MeasurementProbe* Markup::View::GetProbe() const
{
    const auto owner = m_markup.GetOwnerSnapshot();
    return owner ? owner->GetViewContext().GetProbe() : nullptr;
}

} // namespace Tav::ProjHier::Markups
