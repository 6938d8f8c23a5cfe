/*
 * Builds the seven kinds of markup from templates and makes one by its shape type number.
 * `CreateMarkupImpl` picks a `Make`, which constructs the kind, ties its notifier to it and writes
 * its first label. `KindImpl` gives each kind its code, view and number of shape points, and
 * `MeasuringImpl` adds measure points, default looks and setters that rewrite the label. Labels go
 * straight into the record, past `Change`, so rewriting one is never stamped.
 */
#include "ProjectHierarchy/Markups/MarkupKinds.h"

#include "Markups/Labels.h"
#include "Markups/MarkupImpl.h"
#include "Markups/SnapshotImpl.h"
#include "Markups/Views/FigureViews.h"
#include "Markups/Views/LabelledViews.h"

namespace Tav::ProjHier::Markups {
namespace {

template <class Kind>
std::shared_ptr<Markup::Impl> Make()
{
    // The steps below cannot move into a constructor: no shared pointer exists there yet, and
    // `UpdateLabel` would not reach the kind's own override.
    const std::shared_ptr<Markup::Impl> markup = std::make_shared<typename Kind::Impl>();
    markup->GetNotifier().markup = markup;
    markup->UpdateLabel();
    return markup;
}

} // namespace

template <class Kind, int32_t Code, uint64_t ShapePoints>
class KindImpl : public Markup::Impl
{
public:
    KindImpl()
    {
        m_record.mShapeType = Code;
        // The outer classes are not constructed yet. A view that asked for `GetMaxMeasurePoints`
        // in its constructor would get 0, even for a measuring kind.
        m_view = std::make_unique<typename Kind::View>(*this);
    }

    std::shared_ptr<Markup::Impl> Clone() const override
    {
        // `StartHistory` is left to `CreateMarkupImpl`, so a clone starts without times.
        const std::shared_ptr<Markup::Impl> clone = Make<Kind>();
        clone->CopyEditableFrom(*this);
        return clone;
    }

    // `Load` replaces the whole record, shape type included, so a record of another kind makes
    // this markup invalid.
    bool IsValid() const override { return Markup::Impl::IsValid() && m_record.mShapeType == Code; }
    uint64_t GetMaxShapePoints() const override { return ShapePoints; }
};

/// A kind whose label states a measurement. It has a shape point for each measure point, and one for the label.
template <class Kind, int32_t Code, uint64_t MeasurePoints, uint8_t LineEndings>
class MeasuringImpl : public KindImpl<Kind, Code, MeasurePoints + 1>
{
public:
    MeasuringImpl()
    {
        MarkupRec& record = this->m_record;
        record.mLineWidth = 2;
        record.mLineEndings = LineEndings;
        record.mFontSize = 12;
        record.mPenColor = 0xFFFFFFFF;
    }

    uint64_t GetMaxMeasurePoints() const override { return MeasurePoints; }

    // Listeners hear of these changes once the label is up to date.

    void SetUnitsOfMeasure(uint8_t units) override
    {
        // Declared first, the hold outlasts both the setter and the label. It needs a shared
        // owner, so a constructor cannot call this.
        const NotificationHold hold{Markup(this->shared_from_this())};
        Markup::Impl::SetUnitsOfMeasure(units);
        this->UpdateLabel();
    }

    void SetMeasurementValue(double value) override
    {
        const NotificationHold hold{Markup(this->shared_from_this())};
        Markup::Impl::SetMeasurementValue(value);
        this->UpdateLabel();
    }
};

class MarkupEllipse::Impl final : public KindImpl<MarkupEllipse, ShapeType::Ellipse, 2>
{};

class MarkupRectangle::Impl final : public KindImpl<MarkupRectangle, ShapeType::Rectangle, 2>
{};

class MarkupLine::Impl final : public KindImpl<MarkupLine, ShapeType::Line, 2>
{};

class MarkupText::Impl final : public KindImpl<MarkupText, ShapeType::Text, 1>
{};

class MarkupDistance::Impl final
    : public MeasuringImpl<MarkupDistance, ShapeType::Distance, 2, ArrowAtStart | ArrowAtEnd>
{
public:
    void UpdateLabel() override
    {
        m_record.mLabelText = MakeDistanceLabel(m_record.mMeasurementValue, m_record.mUnitsOfMeasure);
    }
};

class MarkupTemperature::Impl final : public MeasuringImpl<MarkupTemperature, ShapeType::Temperature, 1, ArrowAtStart>
{
public:
    void UpdateLabel() override
    {
        m_record.mLabelText = MakeTemperatureLabel(m_record.mMeasurementValue, m_record.mUnitsOfMeasure);
    }
};

class MarkupPosition::Impl final : public MeasuringImpl<MarkupPosition, ShapeType::Position, 1, ArrowAtStart>
{
public:
    void UpdateLabel() override
    {
        if (m_record.mMeasurePoints.empty())
        {
            m_record.mLabelText = "[x,y,z]";
            return;
        }
        const Pnt3Dbl& point = m_record.mMeasurePoints[0];
        const auto owner = GetOwnerSnapshot();
        // Without an owning snapshot the label shows the point untransformed.
        m_record.mLabelText = MakePositionLabel(owner ? owner->TransformPoint(point) : point, m_record.mUnitsOfMeasure);
    }

    // `Stamp` is bypassed, so no `MarkupChanged` goes out and the modified time stays.
    void OnProbeChanged() override
    {
        UpdateLabel();
        ++m_changeCount; // The view must redraw, but there is nothing to save.
    }
};

std::shared_ptr<Markup::Impl> CreateMarkupImpl(int32_t shapeType)
{
    // In the order of their codes.
    constexpr std::array Makers = {Make<MarkupEllipse>,  Make<MarkupRectangle>,   Make<MarkupLine>,    Make<MarkupText>,
                                   Make<MarkupDistance>, Make<MarkupTemperature>, Make<MarkupPosition>};
    // Guards the index below: Ellipse gives 0 and Position 6. A new kind needs an entry in the
    // table and a wider range here.
    if (shapeType < ShapeType::Ellipse || shapeType > ShapeType::Position)
        return nullptr;
    const std::shared_ptr<Markup::Impl> markup = Makers[shapeType - ShapeType::Ellipse]();
    markup->StartHistory();
    return markup;
}

} // namespace Tav::ProjHier::Markups
