/*
 * Fills one snapshot with markups whose shape, style and measured values are fixed, so that a
 * reader of the project can be checked against them. A helper creates each markup with the style
 * common to all kinds. The caller then adds what only that kind has, through the returned markup
 * or a wrapper around it. Nothing here saves the presentation.
 */
#include "Projects/SampleMarkups.h"

#include "Projects/ProjectBuilder.h"

#include <ProjectHierarchy/Markups/MarkupKinds.h>

namespace Testing {

using namespace Tav::ProjHier::Markups;

namespace {

Markup AddMarkup(Snapshot& snapshot, int32_t shapeType, std::initializer_list<Pnt2Flt> shapePoints)
{
    Markup markup;
    Must(snapshot.CreateMarkup(markup, shapeType));
    // Colour, line width and font size depend on the shape's code, so mixed-up markups can be told
    // apart. Code 2 gives pen colour 0xFF204060, width 2 and size 12.
    markup.SetPenColor(0xFF000000 + 0x102030 * shapeType);
    markup.SetFillColor(0x40FFFF00);
    markup.SetLineWidth(shapeType);
    markup.SetFontFamily("Noto Sans");
    markup.SetFontSize(10 + shapeType);
    uint64_t index = 0;
    // The order in the list matters, as each point's place becomes its index, from 0.
    for (const Pnt2Flt& point : shapePoints)
        Must(MarkupKind(markup).SetShapePoint(index++, point));
    return markup;
}

} // namespace

void AddSampleSnapshot(Presentation& presentation, uint64_t setupId)
{
    constexpr uint8_t Centimetres = 1;
    constexpr uint8_t Fahrenheit = 1;

    Snapshot snapshot;
    Must(presentation.CreateSnapshot(snapshot, setupId, "Window wall", "camera", {0, 1, 0}, 1.25));
    AddMarkup(snapshot, ShapeType::Ellipse, {{-0.5f, -0.25f}, {0.5f, 0.25f}});
    AddMarkup(snapshot, ShapeType::Rectangle, {{-0.25f, 0.25f}, {0.25f, 0.5f}});
    AddMarkup(snapshot, ShapeType::Line, {{-1, 0}, {-0.5f, 0.125f}}).SetLineEndings(2);
    AddMarkup(snapshot, ShapeType::Text, {{0, -0.75f}}).SetLabelText("Zugluft <prüfen> & abdichten");

    MarkupDistance distance(AddMarkup(snapshot, ShapeType::Distance, {{-0.5f, 0}, {0.5f, 0}, {0, 0.125f}}));
    Must(distance.SetMeasurePoint(0, {-1, 3, 1}));
    Must(distance.SetMeasurePoint(1, {1, 3, 1}));
    // This matches the two points above, 1 - (-1) = 2, in the unit of the coordinates. The unit
    // set next does not convert it to 200.
    distance.SetMeasurementValue(2);
    distance.SetUnitsOfMeasure(Centimetres);

    MarkupTemperature temperature(AddMarkup(snapshot, ShapeType::Temperature, {{0, 0.375f}, {0.25f, 0.625f}}));
    Must(temperature.SetMeasurePoint({0, 2.85, 0.5}));
    temperature.SetMeasurementValue(23);
    temperature.SetUnitsOfMeasure(Fahrenheit);

    MarkupPosition position(AddMarkup(snapshot, ShapeType::Position, {{0.5f, -0.25f}, {0.75f, -0.5f}}));
    Must(position.SetMeasurePoint({1, 3, 2}));
}

} // namespace Testing
