#pragma once

#include "ProjectHierarchy/Markups/Handle.h"
#include "ProjectHierarchy/Markups/Pnt2Flt.h"

#include <CoreUtils/Pnt3Dbl.h>
#include <CoreUtils/String.h>

namespace Tav::ProjHier::Markups {

/// The kinds of markup. The codes are stored in projects.
namespace ShapeType {
enum : int32_t
{
    None,
    Ellipse,
    Rectangle,
    Line,
    Text,
    Distance,
    Temperature,
    Position
};
} // namespace ShapeType

/// The bits of a markup's line endings.
inline constexpr uint8_t ArrowAtStart = 1;
inline constexpr uint8_t ArrowAtEnd = 2;

/// One annotation on a snapshot. Changes reach the project with `Presentation::SaveMarkups`.
///
/// Colours are ARGB. Shape points lie in the view: the origin is its centre and one unit is half its height. Measure
/// points are in project coordinates; the handles of MarkupKinds.h set both. An empty handle reads as a blank markup
/// and ignores the setters.
class Markup : public Handle<Markup>
{
public:
    class Impl;
    class View;
    using Handle::Handle;

    /// These three are 0 unless the markup is stored in a project. Times are seconds since 1970.
    int32_t GetShapeType() const;
    uint64_t GetCreatedTime() const;
    uint64_t GetModifiedTime() const;

    uint32_t GetPenColor() const;
    uint32_t GetFillColor() const;
    uint8_t GetLineWidth() const;
    uint8_t GetLineEndings() const;
    uint8_t GetFontSize() const;
    uint8_t GetUnitsOfMeasure() const;
    String GetLabelText() const;
    String GetFontFamily() const;

    /// A point is null beyond the count, and good until the markup changes.
    uint64_t GetShapePointCount() const;
    const Pnt2Flt* GetShapePoint(uint64_t index) const;
    uint64_t GetMeasurePointCount() const;
    const Pnt3Dbl* GetMeasurePoint(uint64_t index) const;

    /// Stored in a project, and changed since.
    bool IsDirty() const;

    void SetPenColor(uint32_t color);
    void SetFillColor(uint32_t color);
    void SetLineWidth(uint8_t width);
    void SetLineEndings(uint8_t endings);
    void SetFontSize(uint8_t size);
    void SetLabelText(TextRef text);
    void SetFontFamily(TextRef family);

    /// Both rewrite the label of a distance, temperature or position. The value is in metres or degrees Celsius,
    /// whatever unit the label shows.
    void SetUnitsOfMeasure(uint8_t units);
    void SetMeasurementValue(double value);
};

} // namespace Tav::ProjHier::Markups
