#pragma once

#include "Markups/Views/Shapes.h"
#include "Markups/Views/View.h"
#include "ProjectHierarchy/Markups/MarkupKinds.h"

// The views of the kinds that have no text.
namespace Tav::ProjHier::Markups {

/// A shape that fills the box of the markup's two corners.
template <class Shape>
class BoxView : public Markup::View
{
public:
    using View::View;

protected:
    bool Rebuild() override;
    void Paint(Gfx::Canvas& canvas, bool highlighted) const override;

    Shape m_shape{1, 1};
};

extern template class BoxView<RectangleOutline>;
extern template class BoxView<EllipseShape>;

class MarkupRectangle::View final : public BoxView<RectangleOutline>
{
public:
    using BoxView::BoxView;
};

class MarkupEllipse::View final : public BoxView<EllipseShape>
{
public:
    using BoxView::BoxView;

private:
    bool Covers(const Pnt2Flt& point) const override;
    bool Touches(const Rect& rect) const override;
};

class MarkupLine::View final : public Markup::View
{
public:
    enum class DragMode : int32_t
    {
        Idle,
        MovingLine,
        MovingEnd
    };

    explicit View(Markup::Impl& markup) : Markup::View(markup) {}

    bool IsPlaceable() const override;

    /// Drags an end by its handle, or the whole line by its body.
    bool HandleMouse(const MouseEvent& event) override;
    void SetDragMode(DragMode mode) { m_dragMode = mode; }

private:
    bool Rebuild() override;
    bool Covers(const Pnt2Flt& point) const override;
    bool Touches(const Rect& rect) const override;
    void Paint(Gfx::Canvas& canvas, bool highlighted) const override;
    bool Grab(const Pnt2Flt& mouse);

    LineShape m_line;
    DragMode m_dragMode = DragMode::Idle;
    Pnt2Flt m_lastMouse;
    uint64_t m_draggedEnd = 0;
};

} // namespace Tav::ProjHier::Markups
