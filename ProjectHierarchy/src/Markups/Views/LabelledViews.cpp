/*
 * Shows markups that carry a label, and the measuring kinds that also mark probed points.
 * RebuildLabel lays out the text on the last shape point and records its centre; that optional
 * centre then tells painting and hit-testing whether there is a label. For measuring kinds,
 * AcceptPoint asks the probe what lies under the mouse and passes the pick to the kind's Measure,
 * which stores points and values in the markup. Rebuild then derives the line and bounds from the
 * points.
 */
#include "Markups/Views/LabelledViews.h"

#include "Markups/MarkupImpl.h"

#include <bit>
#include <cmath>

namespace Tav::ProjHier::Markups {
namespace {

constexpr uint32_t LineEdgeColor = 0xFF000000;
constexpr float GapBeforeLabel = 8;

/// The share of the way from the origin to `end` that lies before the box.
float GetShareBefore(const Rect& box, const Pnt2Flt& end)
{
    // Taking the smaller quotient finds the near side whichever way `end` points. For a box from
    // 52 to 148 and an end at 100, the quotients are 0.52 and 1.48, so the box starts after 0.52
    // of the way. An origin already within the box's range gives a negative quotient, which
    // becomes 0.
    const auto onAxis = [](float min, float max, float length) {
        return length == 0 ? 0 : std::max(std::min(min / length, max / length), 0.0f);
    };
    // The line is in the box only once it is within range on both axes, so the later entry counts.
    return std::min(std::max(onAxis(box.minX, box.maxX, end.x), onAxis(box.minY, box.maxY, end.y)), 1.0f);
}

} // namespace

bool LabelledView::RebuildLabel()
{
    const MarkupRec& record = GetRecord();
    // The label takes the last point that the kind allows, not the last one present: with three
    // allowed it waits for index 2.
    const uint64_t labelPoint = m_markup.GetMaxShapePoints() - 1;
    // Cleared before the early return, so that a label which has lost its text is no longer
    // painted or hit.
    m_labelCentre.reset();
    if (labelPoint >= m_points.size() || record.mLabelText.IsEmpty())
        return false;

    Gfx::TextObject& text = m_textBox.GetTextObject();
    text.SetFontFamily(record.mFontFamily.c_str()).IgnoreFailure();
    text.SetFontSize(record.mFontSize).IgnoreFailure();
    text.SetText(record.mLabelText.c_str()).IgnoreFailure();
    // Measures the text, so it has to follow the font and the text being set.
    m_textBox.Layout();

    m_labelCentre = m_points[labelPoint];
    m_bounds = Rect::FromCentre(*m_labelCentre, m_textBox.GetBounds().Size());
    return true;
}

void LabelledView::PaintLabel(Gfx::Canvas& canvas, bool highlighted) const
{
    const MarkupRec& record = GetRecord();
    if (!m_labelCentre || record.mFontSize == 0)
        return;
    // A highlighted label loses its fill and gains a frame; otherwise it has a fill and no frame.
    // A colour of 0 has no opacity, which switches that part off.
    if (highlighted)
        m_textBox.Draw(canvas, *m_labelCentre, HighlightColor, 0, HighlightColor, HighlightWidth);
    else if (Gfx::IsVisible(record.mPenColor))
        m_textBox.Draw(canvas, *m_labelCentre, record.mPenColor, record.mFillColor, 0, 0);
}

// Succeeds with a point but no text; the empty bounds then stand for a label that isn't there.
bool MarkupText::View::Rebuild()
{
    if (!RebuildLabel())
        m_bounds = Rect::Empty();
    return !m_points.empty();
}

bool MeasuringView::IsPlaceable() const
{
    return !m_markup.IsPlanted();
}

// A zero `end` only clears the flag, which keeps an earlier line from being painted. Otherwise the
// segment, ends and width must all be set before the shape is rebuilt.
void MeasuringView::RebuildLine(const Pnt2Flt& end, bool arrowAtEnd)
{
    m_hasLine = end != Pnt2Flt{};
    if (!m_hasLine)
        return;
    m_line.SetSegment({}, end);
    m_line.SetLineEnds(true, arrowAtEnd);
    m_line.SetWidth(GetRecord().mLineWidth);
    m_line.Rebuild();
}

// Once there is a label, only its box can be hit, and the line no longer counts.
bool MeasuringView::Covers(const Pnt2Flt& point) const
{
    if (m_labelCentre)
        return m_textBox.GetBounds().Contains(point - *m_labelCentre);
    return m_hasLine && m_line.Contains(point - m_points[0]);
}

void MeasuringView::Paint(Gfx::Canvas& canvas, bool highlighted) const
{
    // Points past the measured ones, such as the label's, get no marker.
    for (uint64_t i = 0; i < std::min<uint64_t>(m_points.size(), m_markup.GetMaxMeasurePoints()); ++i)
        DrawPointMarker(canvas, m_points[i]);

    if (m_hasLine && m_line.IsVisible())
    {
        Gfx::VertexList* outline = m_line.GetOutline().GetVertexList();
        canvas.FillPolygon(m_points[0], outline, GetRecord().mPenColor);
        canvas.StrokePolyline(m_points[0], outline, highlighted ? HighlightColor : LineEdgeColor,
                              highlighted ? HighlightWidth : 1, Gfx::Solid);
    }
    PaintLabel(canvas, highlighted);
}

bool MeasuringView::AcceptPoint(const Pnt2Flt& mouse)
{
    // The point to be judged is already the last one in the list, so there must be at least one.
    const uint64_t index = m_points.size() - 1;
    if (index >= m_markup.GetMaxMeasurePoints())
        return true; // The label goes anywhere.

    Gfx::MeasurementProbe* probe = GetProbe();
    if (!probe)
        return false;

    Pick pick;
    bool picked = false, hasValue = false;
    uint64_t value = 0;
    // The status can be ignored because `picked` and `hasValue` start out false and decide what
    // follows.
    probe->PerformPick(mouse, picked, pick.point, hasValue, value).IgnoreFailure();
    // The integer carries the bits of a double, so it is reinterpreted; a numeric conversion would
    // give another value.
    if (hasValue)
        pick.temperature = std::bit_cast<double>(value);
    return picked && Measure(index, pick);
}

bool MarkupDistance::View::Rebuild()
{
    if (m_points.empty())
        return false;
    if (m_points.size() >= 2)
        RebuildLine(m_points[1] - m_points[0], true);
    if (!RebuildLabel())
        m_bounds = Rect::Bounding(m_points);
    return true;
}

bool MarkupDistance::View::Measure(uint64_t index, const Pick& pick)
{
    m_markup.SetMeasurePoint(index, pick.point).IgnoreFailure();
    // Only the second point completes a distance. Ends that differ by (1, 2, 2) give the square
    // root of 9, a value of 3.
    if (const std::vector<Pnt3Dbl>& ends = GetRecord().mMeasurePoints; index == 1 && ends.size() >= 2)
    {
        const double dx = ends[1].x - ends[0].x, dy = ends[1].y - ends[0].y, dz = ends[1].z - ends[0].z;
        m_markup.SetMeasurementValue(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return true;
}

bool CalloutView::Rebuild()
{
    if (m_points.empty())
        return false;

    const Pnt2Flt& anchor = m_points[0];
    Pnt2Flt leaderEnd = m_points.size() >= 2 ? m_points[1] - anchor : Pnt2Flt{};
    if (RebuildLabel())
    {
        // RebuildLabel has set the bounds to the label's box on screen. They are moved relative to
        // the anchor, because the leader starts there, and the leader is cut short at the enlarged
        // box. If the anchor lies inside that box, the share is 0 and no leader is drawn.
        Rect box = m_bounds.Translated(-anchor);
        box.Inflate(GapBeforeLabel);
        leaderEnd = leaderEnd * GetShareBefore(box, leaderEnd);
    }
    else
        m_bounds = Rect::FromPoint(anchor);
    RebuildLine(leaderEnd, false);
    return true;
}

bool MarkupPosition::View::Measure(uint64_t index, const Pick& pick)
{
    m_markup.SetMeasurePoint(index, pick.point).IgnoreFailure();
    m_markup.UpdateLabel();
    return true;
}

bool MarkupTemperature::View::Measure(uint64_t index, const Pick& pick)
{
    // Refused before anything is stored, so a pick without a temperature leaves the markup as it
    // was.
    if (!pick.temperature)
        return false;
    m_markup.SetMeasurePoint(index, pick.point).IgnoreFailure();
    m_markup.SetMeasurementValue(*pick.temperature);
    return true;
}

} // namespace Tav::ProjHier::Markups
