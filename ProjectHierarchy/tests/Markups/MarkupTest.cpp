/*
 * Exercises the markup record behind the handles: the defaults and labels of each kind, what
 * counts as a change, how points move, cloning and the reprojection error. Most tests make an impl
 * with CreateMarkupImpl, change it directly or through a Markup handle that shares it, then
 * compare its record, label or change count. The impl needs no snapshot or project for this. The
 * last test uses a handle with no impl behind it.
 */
#include "Markups/MarkupImpl.h"
#include "ProjectHierarchy/Markups/MarkupKinds.h"

#include <Support/StatusChecks.h>

#include <cmath>
#include <ctime>

namespace Tav::ProjHier::Markups {
namespace {

using Points = std::vector<Pnt2Flt>;

TEST(MarkupKinds, HaveTheirOwnPointsAndLooks)
{
    const struct
    {
        // Both counts are capacities, so they double as the first index that must be refused. Rows
        // stand in the order of the type codes, starting with code 1.
        uint64_t shapePoints, measurePoints;
        uint32_t penColor;
        int lineWidth, lineEndings, fontSize;
        const char* label;
    } kinds[] = {{2, 0, 0, 1, 0, 14, ""},
                 {2, 0, 0, 1, 0, 14, ""},
                 {2, 0, 0, 1, 0, 14, ""},
                 {1, 0, 0, 1, 0, 14, ""},
                 {3, 2, 0xFFFFFFFF, 2, 3, 12, "Distance: 0.000 m"},
                 {2, 1, 0xFFFFFFFF, 2, 1, 12, "0.000 (C)"},
                 {2, 1, 0xFFFFFFFF, 2, 1, 12, "[x,y,z]"}};
    int32_t code = 0;
    for (const auto& kind : kinds)
    {
        // The increment inside the trace is what advances the code, so the first row is tested as
        // kind 1. Dropping the trace would leave every row testing code 0.
        SCOPED_TRACE(++code);
        const auto impl = CreateMarkupImpl(code);
        const Markup markup(impl);
        EXPECT_EQ(impl->GetRecord().mShapeType, code);
        EXPECT_EQ(markup.GetPenColor(), kind.penColor);
        EXPECT_EQ(markup.GetLineWidth(), kind.lineWidth);
        EXPECT_EQ(markup.GetLineEndings(), kind.lineEndings);
        EXPECT_EQ(markup.GetFontSize(), kind.fontSize);
        EXPECT_EQ(markup.GetLabelText().str(), kind.label);

        // For the kinds with no measure points this tries index 0, which must be refused as well.
        EXPECT_FAILS_WITH(impl->SetShapePoint(kind.shapePoints, {}), "Markup::Impl::SetShapePoint index out of range.");
        EXPECT_FAILS_WITH(impl->SetMeasurePoint(kind.measurePoints, {}),
                          "Markup::Impl::SetMeasurePoint index out of range.");
        // A refused write must not count as a change, so this check has to come before the first
        // write that succeeds.
        EXPECT_EQ(impl->GetChangeCount(), 0);
        EXPECT_OK(impl->SetShapePoint(kind.shapePoints - 1, {1, 2}));
        // The points start out as zeros, so the comparison also proves that the record holds its
        // full number of points and that the others stayed untouched.
        Points expected(kind.shapePoints);
        expected.back() = {1, 2};
        EXPECT_EQ(impl->GetRecord().mShapePoints, expected);
    }
    // This overload sets two points at once, while Text has room for one.
    EXPECT_FAILS_WITH(CreateMarkupImpl(ShapeType::Text)->SetShapePoints({}, {}),
                      "Markup::Impl::SetShapePoints index out of range.");
}

TEST(MarkupKinds, StateTheMeasurementInTheChosenUnit)
{
    // Values are stored in metres or degrees Celsius and converted for the label alone: 3.763 /
    // 0.3048 gives 12.346 ft, 1200 * 3937 / 1200 gives 3937 US feet, and 37 * 9 / 5 + 32 gives
    // 98.6 F. The unknown units 7 and 3 fall back to metres and Celsius, and Text ignores both
    // value and unit.
    const std::tuple<int32_t, uint8_t, double, const char*> cases[] = {
        {ShapeType::Distance, 1, 1.5, "Distance: 150.000 cm"},
        {ShapeType::Distance, 3, 3.763, "Distance: 12.346 ft"},
        {ShapeType::Distance, 5, 914.4, "Distance: 1000.000 yds"},
        {ShapeType::Distance, 6, 1200, "Distance: 3937.000 ft (US)"},
        {ShapeType::Distance, 7, 2, "Distance: 2.000 m"},
        {ShapeType::Temperature, 1, 37, "98.600 (F)"},
        {ShapeType::Temperature, 2, 20, "293.150 (K)"},
        {ShapeType::Temperature, 3, 20, "20.000 (C)"},
        {ShapeType::Text, 1, 20, ""}};
    for (const auto& [kind, unit, value, label] : cases)
    {
        Markup markup(CreateMarkupImpl(kind));
        markup.SetMeasurementValue(value);
        markup.SetUnitsOfMeasure(unit);
        EXPECT_EQ(markup.GetLabelText().str(), label);
    }

    MarkupPosition position{Markup(CreateMarkupImpl(ShapeType::Position))};
    position.SetUnitsOfMeasure(4);
    EXPECT_OK(position.SetMeasurePoint({1, 2, 3}));
    EXPECT_EQ(position.GetLabelText(), "[39.370, 78.740, 118.110] in");

    position.SetUnitsOfMeasure(6);
    // Each coordinate becomes about -1.64e308, which a double can still hold but which takes 309
    // digits to print. A label cut short would lose the ending, and multiplying by 3937 before
    // dividing by 1200 would overflow to infinity.
    EXPECT_OK(position.SetMeasurePoint({-5e307, -5e307, -5e307}));
    EXPECT_TRUE(position.GetLabelText().View().ends_with(".000] ft (US)"));
}

TEST(MarkupChanges, OnlyANewNumberCountsButEveryTextDoes)
{
    const auto before = static_cast<uint64_t>(std::time(nullptr));
    const auto markup = CreateMarkupImpl(ShapeType::Text);
    EXPECT_GE(markup->GetRecord().mHistory.mCreated.mTime, before);

    // Loading replaces the whole record, including the creation time set a moment ago, so the
    // times are zero from here on.
    markup->Load({.mShapeType = ShapeType::Text});
    markup->SetFontSize(14);
    // Negative zero compares equal to the stored zero, so it is no new value.
    markup->SetMeasurementValue(-0.0);
    EXPECT_FALSE(markup->Translate({1, 1}));
    EXPECT_EQ(markup->GetChangeCount(), 0);
    EXPECT_EQ(markup->GetRecord().mHistory.mModified.mTime, 0u);

    // The label is empty already, yet setting a text counts without a comparison. NaN differs even
    // from itself, so both NaN calls below count too, which makes three.
    markup->SetLabelText("");
    markup->SetMeasurementValue(NAN);
    markup->SetMeasurementValue(NAN);
    EXPECT_EQ(markup->GetChangeCount(), 3);
    EXPECT_GE(markup->GetRecord().mHistory.mModified.mTime, before);
    EXPECT_EQ(markup->GetRecord().mHistory.mCreated.mTime, 0u);
}

TEST(MarkupChanges, PlantingFixesTheMeasuredPointsAndLeavesTheLabelMovable)
{
    const auto distance = CreateMarkupImpl(ShapeType::Distance);
    EXPECT_OK(distance->SetShapePoints({0, 0}, {2, 0}));
    EXPECT_OK(distance->SetShapePoint(2, {1, 1}));
    // The points are mapped from the first rectangle to the second. The x range 0..2 becomes
    // 10..14, so 1 goes to 12. The source has no height, so each y takes the fraction 0 and lands
    // on 20, even that of the point at (1, 1).
    EXPECT_TRUE(distance->Transform({0, 0, 2, 0}, {10, 20, 14, 30}));
    EXPECT_EQ(distance->GetRecord().mShapePoints, (Points{{10, 20}, {14, 20}, {12, 20}}));

    distance->SetPlanted(true);
    // Only the third point, which places the label, moves once planted: (12, 20) becomes (13, 22).
    EXPECT_TRUE(distance->Translate({1, 2}));
    EXPECT_EQ(distance->GetRecord().mShapePoints, (Points{{10, 20}, {14, 20}, {13, 22}}));
    EXPECT_FAILS_WITH(MarkupDistance(Markup(distance)).SetMeasurePoint(0, {}),
                      "Markup::Impl::SetMeasurePoint - cannot change measure points once planted.");
}

TEST(MarkupChanges, ACloneHasTheLooksButNeitherIdsNorHistory)
{
    MarkupRec record{ShapeType::Position, 7,      8,    {{1, 2}, {3, 4}}, 5,          6, 9, 2, 30, 4, 1.5,
                     "Own label",         "Sans", true, {{1, 2}},         {{3, 4, 5}}};
    const auto source = CreateMarkupImpl(ShapeType::Position);
    source->Load(record);
    const auto clone = source->Clone();

    // The source record with its ids and history cleared is exactly what the clone must hold.
    record.mMarkupId = record.mSnapshotId = 0;
    record.mHistory = {};
    EXPECT_EQ(clone->GetRecord(), record);
    EXPECT_EQ(clone->GetChangeCount(), 0);
    EXPECT_EQ(clone->GetMaxMeasurePoints(), 1u);
}

TEST(MarkupReprojection, MeasuresFromTheProjectedPointToTheShapePoint)
{
    const auto markup = CreateMarkupImpl(ShapeType::Position);
    // (x, y, z) goes to (x + 2, y, 0, z), column by column.
    const std::array<double, 16> projection = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0};
    // Without a measure point there is nothing to project, and the answer is NaN rather than zero.
    EXPECT_TRUE(std::isnan(markup->GetReprojectionError(projection)));

    EXPECT_OK(markup->SetMeasurePoint(0, {6, 10, 2}));
    EXPECT_OK(markup->SetShapePoint(0, {1, -1}));
    // (6, 10, 2) projects to (8, 10, 0, 2), and dividing by the last component gives (4, 5). With
    // y changing sign between projected and shape coordinates, the offset to (1, -1) is 3 by 4,
    // hence 5.
    EXPECT_DOUBLE_EQ(markup->GetReprojectionError(projection), 5);
}

TEST(MarkupHandles, AnEmptyOneIsHarmless)
{
    MarkupPosition empty{Markup()};
    // Setters without a status ignore the call, those with one report the invalid handle, and
    // getters answer with an empty text, null or zero.
    empty.SetLabelText("Door");
    empty.SetUnitsOfMeasure(1);
    EXPECT_FAILS_WITH(empty.SetShapePoint(0, {}), "Markup is invalid.");
    EXPECT_FAILS_WITH(empty.SetMeasurePoint({}), "Markup is invalid.");
    EXPECT_EQ(empty.GetLabelText(), "");
    EXPECT_EQ(empty.GetShapePoint(0), nullptr);
    EXPECT_EQ(empty.GetCreatedTime(), 0u);
}

} // namespace
} // namespace Tav::ProjHier::Markups
