/*
 * Draws and hit-tests the markups without text: rectangles, ellipses and lines. Rebuild turns the
 * record and its points into a shape kept relative to an anchor, which is the top corner of the
 * bounds for boxes and the first point for lines. Covers, Touches and Paint then use that shape,
 * so they depend on a Rebuild after each change. Lines can also be edited with the mouse: Grab
 * picks what to drag, and HandleMouse moves it until the button is released.
 */
#include "Markups/Views/FigureViews.h"

#include "ProjectHierarchy/Markups/Records.h"

#include <utility>

namespace Tav::ProjHier::Markups {
namespace {

// The handles at the ends of a line that is being edited, and the dashes between them.
constexpr int32_t HandleSize = 14;
constexpr uint32_t HandleColor = 0xFF00FFFF;
constexpr uint32_t GuideColor = 0xFFFFFFFF;
constexpr int32_t GuideWidth = 2;

} // namespace

// With fewer than two corners there is no box, and the previous bounds and shape stay untouched.
template <class Shape>
bool BoxView<Shape>::Rebuild()
{
    const std::vector<Pnt2Flt>& corners = GetRecord().mShapePoints;
    if (corners.size() < 2)
        return false;
    m_bounds = ToScreenRect(Rect::Bounding(corners));
    m_shape.SetSize(m_bounds.Size());
    return true;
}

// Highlighting drops the fill and replaces the pen colour, and it widens the pen by HighlightWidth
// instead of setting a fixed width.
template <class Shape>
void BoxView<Shape>::Paint(Gfx::Canvas& canvas, bool highlighted) const
{
    const MarkupRec& record = GetRecord();
    Gfx::VertexList* outline = m_shape.GetOutline().GetVertexList();
    if (!highlighted && Gfx::IsVisible(record.mFillColor))
        canvas.FillPolygon(m_bounds.Min(), outline, record.mFillColor);

    const uint32_t color = highlighted ? HighlightColor : record.mPenColor;
    const int32_t width = record.mLineWidth + (highlighted ? HighlightWidth : 0);
    if (Gfx::IsVisible(color) && width != 0)
        canvas.StrokePolyline(m_bounds.Min(), outline, color, width, Gfx::Solid);
}

// The template's bodies are visible only in this file, and the header declares these instances
// extern. A box view of another shape needs its own line here and there.
template class BoxView<RectangleOutline>;
template class BoxView<EllipseShape>;

// The shape knows nothing of its place on screen, so the point is moved into its frame: with
// bounds starting at (100, 50), the point (110, 60) is tested as (10, 10).
bool MarkupEllipse::View::Covers(const Pnt2Flt& point) const
{
    return m_shape.Contains(point - m_bounds.Min());
}

bool MarkupEllipse::View::Touches(const Rect& rect) const
{
    return m_shape.Intersects(rect.Translated(-m_bounds.Min()));
}

bool MarkupLine::View::IsPlaceable() const
{
    return GetRecord().mPlanted;
}

bool MarkupLine::View::Rebuild()
{
    const MarkupRec& record = GetRecord();
    if (record.mShapePoints.empty())
        return false;
    // With a single point the segment has no length. LineShape then counts as invisible, and Paint
    // shows a marker in its place.
    m_line.SetSegment({}, m_points.size() >= 2 ? m_points[1] - m_points[0] : Pnt2Flt{});
    m_line.SetWidth(record.mLineWidth);
    // The endings are bit flags, so a line may have an arrow at either end, at both or at neither.
    m_line.SetLineEnds(record.mLineEndings & ArrowAtStart, record.mLineEndings & ArrowAtEnd);
    m_line.Rebuild();
    m_bounds = m_line.GetBounds().Translated(m_points[0]);
    return true;
}

bool MarkupLine::View::Covers(const Pnt2Flt& point) const
{
    return m_points.size() >= 2 && m_line.Contains(point - m_points[0]);
}

bool MarkupLine::View::Touches(const Rect& rect) const
{
    return m_points.size() >= 2 && m_line.Intersects(rect.Translated(-m_points[0]));
}

void MarkupLine::View::Paint(Gfx::Canvas& canvas, bool highlighted) const
{
    const MarkupRec& record = GetRecord();
    if (!record.mPlanted && IsEditing())
        DrawPointMarker(canvas, m_lastMouse);
    if (m_points.empty())
        return;
    const Pnt2Flt& start = m_points[0];
    if (m_points.size() == 1)
        DrawPointMarker(canvas, start);

    Gfx::VertexList* centreLine = m_line.GetCentreLine().GetVertexList();
    if (m_line.IsVisible())
    {
        Gfx::VertexList* outline = m_line.GetOutline().GetVertexList();
        const uint32_t color = highlighted ? HighlightColor : record.mPenColor;
        if (!highlighted && Gfx::IsVisible(record.mFillColor))
            canvas.FillPolygon(start, outline, record.mFillColor);
        if (Gfx::IsVisible(color))
            canvas.StrokePolyline(start, outline, color, highlighted ? HighlightWidth : 1, Gfx::Solid);
        // Drawn after the fill and the edge so that the guide, and then the handles, lie on top of
        // them.
        if (IsEditing())
            canvas.StrokePolyline(start, centreLine, GuideColor, GuideWidth, Gfx::Dashed);
    }
    if (IsEditing())
        canvas.DrawPoints(start, centreLine, HandleColor, HandleSize);
}

bool MarkupLine::View::HandleMouse(const MouseEvent& event)
{
    if (m_dragMode < DragMode::Idle || m_dragMode > DragMode::MovingEnd)
        return false;
    if (!event.IsKnown())
        return true;

    const Pnt2Flt mouse = event.GetPosition();
    // Stores the new position and yields the old one in a single step. After (10, 10), a mouse at
    // (13, 14) gives a delta of (3, 4).
    const Pnt2Flt delta = mouse - std::exchange(m_lastMouse, mouse);
    // While idle, only a primary press can start a drag, and its result is whether Grab found
    // something.
    if (m_dragMode == DragMode::Idle)
        return !event.IsPrimary(MouseEvent::Press) || Grab(mouse);

    if (delta != Pnt2Flt{})
    {
        if (m_dragMode == DragMode::MovingLine)
            Translate(delta);
        else if (m_draggedEnd < m_points.size())
            SetPoint(m_draggedEnd, m_points[m_draggedEnd] + delta);
    }
    // Checked after the move, so the distance covered by the release event itself still counts.
    if (event.IsPrimary(MouseEvent::Release))
        SetDragMode(DragMode::Idle);
    return true;
}

// Handles go before the body, because the ends lie on the line and a body hit would otherwise win.
// A handle reaches 7 units each way: one at (20, 20) spans 13 to 27. Where both handles overlap,
// the first end wins.
bool MarkupLine::View::Grab(const Pnt2Flt& mouse)
{
    for (size_t end = 0; end < std::min<size_t>(m_points.size(), 2); ++end)
    {
        if (Rect::FromCentre(m_points[end], {HandleSize, HandleSize}).Contains(mouse))
        {
            m_draggedEnd = end;
            SetDragMode(DragMode::MovingEnd);
            return true;
        }
    }
    if (!HitTest(mouse))
        return false;
    SetDragMode(DragMode::MovingLine);
    return true;
}

} // namespace Tav::ProjHier::Markups
