#pragma once

#include "Markups/Rect.h"
#include "Markups/Views/Gfx.h"

#include <vector>

// The shapes that the views draw and hit-test. Each works in screen units, in a frame of its own.
namespace Tav::ProjHier::Markups {

/// Points, and the graphics object that mirrors them.
class Polyline
{
public:
    Polyline();
    explicit Polyline(std::vector<Pnt2Flt> points);

    void SetPoints(std::vector<Pnt2Flt> points);
    const std::vector<Pnt2Flt>& GetPoints() const { return m_points; }
    Gfx::VertexList* GetVertexList() const { return m_vertices.get(); }

private:
    std::vector<Pnt2Flt> m_points;
    std::unique_ptr<Gfx::VertexList> m_vertices = Gfx::GetFactories().makeVertexList();
};

/// A line as a closed outline, with optional arrowheads. The setters take effect with `Rebuild`.
class LineShape
{
public:
    LineShape() { Rebuild(); }

    void SetSegment(const Pnt2Flt& start, const Pnt2Flt& end);
    void SetWidth(int32_t width) { m_width = width; }
    void SetLineEnds(bool arrowAtStart, bool arrowAtEnd);
    void Rebuild();

    bool Contains(const Pnt2Flt& point) const;
    /// Only the outline counts: a rectangle wholly inside it does not intersect.
    bool Intersects(const Rect& rect) const;

    const Polyline& GetOutline() const { return m_outline; }
    const Polyline& GetCentreLine() const { return m_centreLine; }
    const Rect& GetBounds() const { return m_bounds; }
    bool IsVisible() const { return m_visible; }

private:
    float GetScaleAlongLine() const;

    Polyline m_outline;
    Polyline m_centreLine;
    Pnt2Flt m_start;
    Pnt2Flt m_end;
    bool m_arrowAtStart = false;
    bool m_arrowAtEnd = false;
    float m_angle = 0;
    float m_reverseAngle = 0;
    int32_t m_width = 1;
    Rect m_bounds;
    bool m_visible = false;
};

class RectangleOutline
{
public:
    RectangleOutline(float width, float height) { SetSize(width, height); }

    void SetSize(float width, float height) { SetSize({width, height}); }
    void SetSize(const Pnt2Flt& size);
    void SetFromRect(const Rect& rect);

    const Polyline& GetOutline() const { return m_outline; }

private:
    void Rebuild(const Rect& rect);

    Polyline m_outline;
    Pnt2Flt m_origin;
};

/// The ellipse that fills the box from an origin to origin + size.
class EllipseShape
{
public:
    EllipseShape(float width, float height, const Pnt2Flt& origin = {}) : m_origin(origin) { SetSize(width, height); }

    void SetSize(float width, float height) { SetSize({width, height}); }
    void SetSize(const Pnt2Flt& size);

    bool Contains(const Pnt2Flt& point) const;
    bool Intersects(const Rect& rect) const;

    const Polyline& GetOutline() const { return m_outline; }

private:
    Polyline m_outline;
    Pnt2Flt m_origin;
    Pnt2Flt m_size;
    Rect m_box;
};

/// A text centred on the origin, in a frame.
class TextBox
{
public:
    Gfx::TextObject& GetTextObject() { return *m_text; }
    const Rect& GetBounds() const { return m_bounds; }

    /// Fits the box to what the text object now holds.
    void Layout();

    void Draw(Gfx::Canvas& canvas, const Pnt2Flt& position, uint32_t textColor, uint32_t fillColor, uint32_t frameColor,
              int32_t frameWidth) const;

private:
    std::unique_ptr<Gfx::TextObject> m_text = Gfx::GetFactories().makeTextObject();
    Rect m_bounds;
    Pnt2Flt m_textOffset;
    RectangleOutline m_frame{1, 1};
};

/// Draws a small crossed circle.
void DrawPointMarker(Gfx::Canvas& canvas, const Pnt2Flt& position);

} // namespace Tav::ProjHier::Markups
