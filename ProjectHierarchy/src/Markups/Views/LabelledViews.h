#pragma once

#include "Markups/Views/Shapes.h"
#include "Markups/Views/View.h"
#include "ProjectHierarchy/Markups/MarkupKinds.h"

#include <optional>

// The views of the kinds that show their label.
namespace Tav::ProjHier::Markups {

/// The label is centred on the kind's last shape point.
class LabelledView : public Markup::View
{
public:
    using View::View;

protected:
    /// With a label, the bounds become its box. False if there is no text, or no point for it yet.
    bool RebuildLabel();
    void PaintLabel(Gfx::Canvas& canvas, bool highlighted) const;

    TextBox m_textBox;
    std::optional<Pnt2Flt> m_labelCentre;
};

class MarkupText::View final : public LabelledView
{
public:
    using LabelledView::LabelledView;

    bool CanTransform() const override { return false; }

private:
    bool Rebuild() override;
    void Paint(Gfx::Canvas& canvas, bool highlighted) const override { PaintLabel(canvas, highlighted); }
};

/// Markers on the probed points, a line from the first of them, and the label.
class MeasuringView : public LabelledView
{
public:
    using LabelledView::LabelledView;

    bool IsPlaceable() const override;
    bool HandleMouse(const MouseEvent& event) override { return IsPlaceable() && OnMouse(event); }

protected:
    struct Pick
    {
        Pnt3Dbl point;
        std::optional<double> temperature;
    };

    /// Takes what the probe found under the shape point `index`. False if that is not enough.
    virtual bool Measure(uint64_t index, const Pick& pick) = 0;

    /// `end` is relative to the first point; there is no line to the point itself.
    void RebuildLine(const Pnt2Flt& end, bool arrowAtEnd);

private:
    bool Covers(const Pnt2Flt& point) const override;
    void Paint(Gfx::Canvas& canvas, bool highlighted) const override;
    bool AcceptPoint(const Pnt2Flt& mouse) override;

    LineShape m_line;
    bool m_hasLine = false;
};

class MarkupDistance::View final : public MeasuringView
{
public:
    using MeasuringView::MeasuringView;

private:
    bool Rebuild() override;
    bool Measure(uint64_t index, const Pick& pick) override;
};

/// One probed point, with a leader to its label.
class CalloutView : public MeasuringView
{
public:
    using MeasuringView::MeasuringView;

private:
    bool Rebuild() override;
};

class MarkupPosition::View final : public CalloutView
{
public:
    using CalloutView::CalloutView;

private:
    bool Measure(uint64_t index, const Pick& pick) override;
};

class MarkupTemperature::View final : public CalloutView
{
public:
    using CalloutView::CalloutView;

private:
    bool Measure(uint64_t index, const Pick& pick) override;
};

} // namespace Tav::ProjHier::Markups
