#pragma once

#include "ProjectHierarchy/Markups/Markup.h"

#include <CoreUtils/Status.h>

namespace Tav::ProjHier::Markups {

/// A handle that shares a markup and sets the points of its kind. A setter fails for a point that the markup's kind
/// does not have, and fills any gap before the point with zeros.
class MarkupKind : public Markup
{
public:
    explicit MarkupKind(const Markup& markup) : Markup(markup) {}

    Status SetShapePoint(uint64_t index, const Pnt2Flt& point);

protected:
    Status SetMeasurePoint(uint64_t index, const Pnt3Dbl& point);
};

/// Shape points: opposite corners of the bounding box.
class MarkupEllipse : public MarkupKind
{
public:
    class Impl;
    class View;
    using MarkupKind::MarkupKind;
};

/// Shape points: opposite corners.
class MarkupRectangle : public MarkupKind
{
public:
    class Impl;
    class View;
    using MarkupKind::MarkupKind;
};

/// Shape points: start and end.
class MarkupLine : public MarkupKind
{
public:
    class Impl;
    class View;
    using MarkupKind::MarkupKind;
};

/// Shape point: the centre of the text.
class MarkupText : public MarkupKind
{
public:
    class Impl;
    class View;
    using MarkupKind::MarkupKind;

    Status SetShapePoint(const Pnt2Flt& point) { return MarkupKind::SetShapePoint(0, point); }
};

/// Shape points: the two ends and the label. Measure points: the two ends.
class MarkupDistance : public MarkupKind
{
public:
    class Impl;
    class View;
    using MarkupKind::MarkupKind;

    /// Leaves the measurement value and the label as they are.
    using MarkupKind::SetMeasurePoint;
};

/// Shape points: the probed spot and the label.
class MarkupTemperature : public MarkupKind
{
public:
    class Impl;
    class View;
    using MarkupKind::MarkupKind;

    Status SetMeasurePoint(const Pnt3Dbl& point) { return MarkupKind::SetMeasurePoint(0, point); }

    /// The measurement value for which a label shows this number in this unit.
    static double ToCelsius(double shown, uint8_t unit);
};

/// Shape points: the probed spot and the label.
class MarkupPosition : public MarkupKind
{
public:
    class Impl;
    class View;
    using MarkupKind::MarkupKind;

    /// Also rewrites the label.
    Status SetMeasurePoint(const Pnt3Dbl& point);
};

} // namespace Tav::ProjHier::Markups
