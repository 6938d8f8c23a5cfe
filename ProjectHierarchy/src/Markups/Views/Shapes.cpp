/*
 * Computes the geometry that the views draw and test: lines with optional arrowheads, rectangles,
 * ellipses, text boxes and the point marker. Each shape keeps its outline as a closed Polyline,
 * which also passes the points to a graphics vertex list. Setters on LineShape only store values,
 * and Rebuild turns them into an outline, so it has to come last. The other shapes rebuild as soon
 * as their size is set. Coordinates are relative to a position that the caller supplies when
 * drawing.
 */
#include "Markups/Views/Shapes.h"

#include <array>
#include <cmath>

namespace Tav::ProjHier::Markups {
namespace {

constexpr float Pi = 3.1415925f;
constexpr float HalfPi = 1.5707963f;
constexpr float TwoPi = 6.283185f;

// The ends of a line, in line widths: x runs from the end into the line, y across it.
constexpr float ArrowLength = 6;
constexpr Pnt2Flt PlainEnd[] = {{0, -0.5f}, {0, 0.5f}};
// The tip sits exactly on the line's end. At full size the head is 6 line widths long and 5
// across, so a line of width 2 has a head of 12 by 10.
constexpr Pnt2Flt ArrowEnd[] = {
    {ArrowLength, -0.5f}, {ArrowLength, -2.5f}, {0, 0}, {ArrowLength, 2.5f}, {ArrowLength, 0.5f}};

int Sign(float value)
{
    return (value > 0) - (value < 0);
}

/// The finest unit circle. Every second, fourth or eighth of its points makes a coarser one.
constexpr size_t FinestCircle = 256;

const std::array<Pnt2Flt, FinestCircle>& GetUnitCircle()
{
    // Computed once, on first use; C++ makes the initialisation of a local static safe between
    // threads.
    static const auto circle = [] {
        std::array<Pnt2Flt, FinestCircle> points;
        for (size_t i = 0; i < FinestCircle; ++i)
        {
            const float angle = static_cast<float>(i) / FinestCircle * TwoPi;
            points[i] = {std::cos(angle), std::sin(angle)};
        }
        return points;
    }();
    return circle;
}

// Larger circles get more segments so that they still look round. Each count must divide
// FinestCircle, since the points are taken at a fixed step: a diameter of 200 gives 64 segments
// and a step of 4.
size_t CountCircleSegments(float diameter)
{
    return diameter < 128 ? 32 : diameter < 256 ? 64 : diameter < 512 ? 128 : FinestCircle;
}

} // namespace

Polyline::Polyline() = default;

Polyline::Polyline(std::vector<Pnt2Flt> points)
{
    SetPoints(std::move(points));
}

// The vertex list is refreshed along with the points, so what is drawn matches what is hit-tested.
void Polyline::SetPoints(std::vector<Pnt2Flt> points)
{
    m_points = std::move(points);
    m_vertices->SetVertices(m_points.size(), m_points.data());
}

void LineShape::SetSegment(const Pnt2Flt& start, const Pnt2Flt& end)
{
    m_start = start;
    m_end = end;
    const Pnt2Flt d = end - start;
    // atan covers only directions to the right, so half a turn is added for those to the left. A
    // vertical line is handled apart, as its slope would divide by zero.
    if (d.x != 0)
        m_angle = std::atan(d.y / d.x) + (d.x < 0 ? Pi : 0);
    else
        m_angle = d.y > 0 ? HalfPi : -HalfPi;
    m_reverseAngle = m_angle + Pi;
}

void LineShape::SetLineEnds(bool arrowAtStart, bool arrowAtEnd)
{
    m_arrowAtStart = arrowAtStart;
    m_arrowAtEnd = arrowAtEnd;
}

/// Arrowheads too long for the line shrink until they leave one unit of it.
float LineShape::GetScaleAlongLine() const
{
    const auto width = static_cast<float>(m_width);
    const auto arrows = static_cast<float>(m_arrowAtStart + m_arrowAtEnd);
    if (arrows == 0)
        return width;

    const float length = std::hypot(m_end.x, m_end.y); // The views start every line at the origin.
    if (length < 1)
        return 0;
    // With width 2 and one arrow a full head is 12 long. A line of 30 keeps it, for a scale of 2;
    // a line of 9 shrinks it to 8, for a scale of 8 / 6. Only the length shrinks, not the breadth.
    const float fullHead = ArrowLength * width;
    return (arrows * fullHead > length ? (length - 1) / arrows : fullHead) / ArrowLength;
}

void LineShape::Rebuild()
{
    const float along = GetScaleAlongLine();
    const auto across = static_cast<float>(m_width);

    std::vector<Pnt2Flt> points;
    const auto addEnd = [&](const Pnt2Flt& at, float angle, bool arrow) {
        const float cos = std::cos(angle), sin = std::sin(angle);
        for (const Pnt2Flt& p : arrow ? std::span<const Pnt2Flt>(ArrowEnd) : PlainEnd)
            points.push_back(Pnt2Flt{p.x * cos * along - p.y * sin * across, p.x * sin * along + p.y * cos * across} +
                             at);
    };
    // The far end uses the same template turned by half a circle, so the two lists join into one
    // loop. A plain line of width 2 from (0, 0) to (10, 0) gives (0, -1), (0, 1), (10, 1), (10,
    // -1), and the first point again to close it.
    addEnd(m_start, m_angle, m_arrowAtStart);
    addEnd(m_end, m_reverseAngle, m_arrowAtEnd);
    points.push_back(points.front());

    m_bounds = Rect::Bounding(points);
    m_centreLine.SetPoints({m_start, m_end});
    m_outline.SetPoints(std::move(points));
    m_visible = m_width > 0 && m_start != m_end;
}

bool LineShape::Contains(const Pnt2Flt& point) const
{
    // Inside is where a ray to the left crosses the outline an odd number of times.
    const std::vector<Pnt2Flt>& points = m_outline.GetPoints();
    bool inside = false;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const Pnt2Flt &a = points[i - 1], &b = points[i];
        // Comparing with >= at both ends counts a corner shared by two edges once. It also rules
        // out level edges, so the division never has a zero divisor.
        if ((point.y >= a.y) != (point.y >= b.y) && point.x > a.x + (b.x - a.x) * (point.y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

bool LineShape::Intersects(const Rect& rect) const
{
    // An edge meets the rectangle when its box does and the four corners are not all on one side of it.
    const std::vector<Pnt2Flt>& points = m_outline.GetPoints();
    for (size_t i = 1; i < points.size(); ++i)
    {
        const Pnt2Flt &a = points[i - 1], &b = points[i];
        if (!Rect::FromPoints(a, b).Overlaps(rect))
            continue;
        int sides = 0;
        for (size_t corner = 0; corner < 4; ++corner)
        {
            const Pnt2Flt c = rect.Corner(corner) - a;
            // The cross product's sign tells on which side of the edge the corner lies. Four equal
            // signs add up to 4 or -4; a corner exactly on the edge adds 0, so touching counts as
            // meeting.
            sides += Sign(c.x * (b.y - a.y) - c.y * (b.x - a.x));
        }
        if (std::abs(sides) != 4)
            return true;
    }
    return false;
}

// Keeps the origin and changes only the size, whereas SetFromRect moves the origin too.
void RectangleOutline::SetSize(const Pnt2Flt& size)
{
    Rebuild(Rect::FromPoints(m_origin, m_origin + size));
}

void RectangleOutline::SetFromRect(const Rect& rect)
{
    m_origin = rect.Min();
    Rebuild(rect);
}

void RectangleOutline::Rebuild(const Rect& rect)
{
    m_outline.SetPoints({rect.Corner(0), rect.Corner(1), rect.Corner(2), rect.Corner(3), rect.Corner(0)});
}

void EllipseShape::SetSize(const Pnt2Flt& size)
{
    m_size = size;
    m_box = Rect::FromPoints(m_origin, m_origin + size);

    const Pnt2Flt radius = size * 0.5f;
    const size_t segments = CountCircleSegments(std::max(size.x, size.y));
    std::vector<Pnt2Flt> points(segments + 1);
    for (size_t i = 0; i <= segments; ++i)
    {
        // The modulo brings the last point back to the first, which closes the outline. With 32
        // segments the step is 8, so i = 8 takes point 64, a quarter turn, and i = 32 takes point
        // 0.
        const Pnt2Flt& unit = GetUnitCircle()[i % segments * (FinestCircle / segments)];
        points[i] = m_origin + radius + Pnt2Flt{radius.x * unit.x, radius.y * unit.y};
    }
    m_outline.SetPoints(std::move(points));
}

bool EllipseShape::Contains(const Pnt2Flt& point) const
{
    // Dividing x by the ratio turns the ellipse into a circle as high as it is. At 40 by 20 the
    // ratio is 2 and the radius 10: an offset of (18, 3) becomes (9, 3), and 90 is within 100.
    // With no width or no height, nothing is inside.
    const float ratio = m_size.y == 0 ? 0 : m_size.x / m_size.y;
    if (ratio == 0)
        return false;
    const Pnt2Flt offset = point - m_box.Centre();
    const float dx = offset.x / ratio, radius = m_size.y / 2;
    return radius * radius >= dx * dx + offset.y * offset.y;
}

bool EllipseShape::Intersects(const Rect& rect) const
{
    if (rect.IsPoint())
        return Contains(rect.Min());
    if (!rect.Overlaps(m_box))
        return false;

    // A rectangle that lies wholly in one quadrant is nearest to the centre at a corner.
    constexpr int Quadrants[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (size_t i = 0; i < 4; ++i)
    {
        const Pnt2Flt offset = rect.Corner(i) - m_box.Centre();
        // Otherwise the rectangle straddles an axis of the ellipse, and overlapping the box is
        // then enough to meet it.
        if (Sign(offset.x) == Quadrants[i][0] && Sign(offset.y) == Quadrants[i][1])
            return Contains(rect.Corner(i));
    }
    return true;
}

// Has to run again after each change to the text. Extents from (0, -10) to (40, 4) have their
// centre at (20, -3), so the text is shifted by (-20, 3) to centre it on the drawing position.
void TextBox::Layout()
{
    Pnt2Flt min = Rect::Empty().Min(), max = Rect::Empty().Max();
    m_text->GetExtents(min, max).IgnoreFailure();
    const Rect extents{min.x, min.y, max.x, max.y};

    m_textOffset = -extents.Centre();
    m_bounds = Rect::FromCentre({}, extents.Size());
    Rect frame = m_bounds;
    frame.Inflate(2);
    m_frame.SetFromRect(frame);
}

void TextBox::Draw(Gfx::Canvas& canvas, const Pnt2Flt& position, uint32_t textColor, uint32_t fillColor,
                   uint32_t frameColor, int32_t frameWidth) const
{
    // Fill, frame and text are drawn in that order, so the text ends up on top.
    Gfx::VertexList* frame = m_frame.GetOutline().GetVertexList();
    if (Gfx::IsVisible(fillColor))
        canvas.FillPolygon(position, frame, fillColor);
    if (Gfx::IsVisible(frameColor) && frameWidth != 0)
        canvas.StrokePolyline(position, frame, frameColor, frameWidth, Gfx::Solid);
    if (Gfx::IsVisible(textColor))
        canvas.DrawText(position + m_textOffset, m_text.get(), textColor);
}

void DrawPointMarker(Gfx::Canvas& canvas, const Pnt2Flt& position)
{
    constexpr uint32_t FillColor = 0xA000FFFF;
    constexpr uint32_t PenColor = 0xFF0F0F0F;
    constexpr float Diameter = 16;
    // The cross reaches about 7.5 units along the diagonal, which keeps it inside the circle's
    // radius of 8.
    constexpr float Arm = Diameter / 3;

    // Made for each call, so that no graphics object is shared between threads.
    const EllipseShape circle(Diameter, Diameter, {-Diameter / 2, -Diameter / 2});
    const Polyline falling({{-Arm, -Arm}, {Arm, Arm}});
    const Polyline rising({{-Arm, Arm}, {Arm, -Arm}});

    canvas.FillPolygon(position, circle.GetOutline().GetVertexList(), FillColor);
    for (const Polyline* line : {&circle.GetOutline(), &falling, &rising})
        canvas.StrokePolyline(position, line->GetVertexList(), PenColor, 1, Gfx::Solid);
}

} // namespace Tav::ProjHier::Markups
