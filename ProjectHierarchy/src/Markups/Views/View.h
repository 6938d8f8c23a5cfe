#pragma once

#include "Markups/Rect.h"
#include "Markups/Views/Gfx.h"

#include <vector>

namespace Tav::ProjHier::Markups {

struct MarkupRec;

/// A markup as it appears in a viewport: it draws, answers hit tests and turns mouse input into shape points.
/// Everything here is in screen coordinates. The geometry is rebuilt when needed, after the markup or the viewport
/// has changed.
///
/// The markup owns its view, so hold a handle to it across any call that may remove it from its snapshot.
class Markup::View
{
public:
    struct MouseEvent
    {
        enum Type : int32_t
        {
            Move = 1,
            Press,
            Release
        };

        static constexpr uint32_t PrimaryButton = 1;

        int32_t type = 0;
        float x = 0;
        float y = 0;
        uint32_t buttons = 0;

        Pnt2Flt GetPosition() const { return {x, y}; }
        bool IsKnown() const { return type >= Move && type <= Release; }
        bool IsPrimary(Type expected) const { return type == expected && (buttons & PrimaryButton); }
    };

    enum class DrawMode : int32_t
    {
        Normal,
        Highlighted
    };

    explicit View(Markup::Impl& markup);
    virtual ~View() = default;

    void SetViewportSize(const Pnt2Flt& size);
    Rect ToScreenRect(const Rect& normalised) const;

    /// As of the last `UpdateGeometry`.
    const Rect& GetBounds() const { return m_bounds; }
    uint64_t GetPointCount() const { return m_points.size(); }
    const Pnt2Flt& GetPoint(uint64_t index) const { return m_points[index]; }

    /// Sets the markup's shape point too. Any gap before the index is filled with the same point.
    void SetPoint(uint64_t index, Pnt2Flt point);

    void SyncPoints();
    void UpdateGeometry();

    bool HitTest(const Pnt2Flt& point);
    bool Intersects(const Rect& rect);
    Status Draw(Gfx::Canvas& canvas, DrawMode mode);

    /// Deselecting saves the markup's changes.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

    /// A markup that is not planted when the editing ends is removed from its snapshot.
    void SetEditing(bool editing);
    bool IsEditing() const { return m_editing; }
    void RemoveFromSnapshot();

    bool Translate(const Pnt2Flt& delta);
    bool Transform(const Rect& from, const Rect& to);
    virtual bool CanTransform() const { return true; }
    virtual bool IsPlaceable() const { return false; }

    /// True if the view took the event.
    virtual bool HandleMouse(const MouseEvent&) { return false; }

    /// Places points. A press begins one, which follows the mouse until the next press or release; moving away from
    /// it begins the next, and the kind's last point plants the markup.
    bool OnMouse(const MouseEvent& event);
    void BeginPoint();
    void DragPoint();
    void EndPoint();

    /// Null outside a snapshot.
    Gfx::MeasurementProbe* GetProbe() const;

protected:
    static constexpr uint32_t HighlightColor = 0x80FFFFFF;
    static constexpr int32_t HighlightWidth = 4;

    /// Builds the geometry from the record and the screen points. False if there are too few points for it yet.
    virtual bool Rebuild() = 0;

    // These find the geometry up to date.
    virtual bool Covers(const Pnt2Flt& point) const { return m_bounds.Contains(point); }
    virtual bool Touches(const Rect& rect) const { return m_bounds.Overlaps(rect); }
    virtual void Paint(Gfx::Canvas& canvas, bool highlighted) const = 0;

    /// Whether the point being placed, the last one, may stay at the mouse.
    virtual bool AcceptPoint(const Pnt2Flt&) { return true; }

    const MarkupRec& GetRecord() const;

    Markup::Impl& m_markup;
    std::vector<Pnt2Flt> m_points;
    Rect m_bounds;

private:
    Pnt2Flt ToScreen(const Pnt2Flt& normalised) const { return normalised * m_scale + m_centre; }
    Pnt2Flt ToNormalised(const Pnt2Flt& screen) const { return (screen - m_centre) * m_inverseScale; }
    bool IsCurrent() const;

    /// The markup's change count that the geometry was built for, or anything lower.
    int32_t m_revision = -1;
    Pnt2Flt m_viewport;
    Pnt2Flt m_centre;
    float m_scale = 0;
    float m_inverseScale = 0;
    bool m_selected = false;
    bool m_editing = false;
    Pnt2Flt m_mouse;
    bool m_dragging = false;
};

} // namespace Tav::ProjHier::Markups
