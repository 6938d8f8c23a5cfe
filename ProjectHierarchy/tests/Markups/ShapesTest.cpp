/*
 * Checks the geometry behind drawing and hit testing: rectangles, lines with arrowheads, ellipses
 * and rectangle outlines. Outlines are compared point by point, including the repeated first point
 * that closes them. Contains is tested with points in and around a shape, and Intersects with
 * rectangles that cross its curve, miss it or surround it.
 */
#include "Markups/Views/Shapes.h"

#include <gmock/gmock.h>

namespace Tav::ProjHier::Markups {
namespace {

using Points = std::vector<Pnt2Flt>;

// Takes a pair of points, as testing::Pointwise supplies them, and allows each axis to be off by
// less than a thousandth.
MATCHER(IsNear, "")
{
    const Pnt2Flt offset = std::get<0>(arg) - std::get<1>(arg);
    return std::abs(offset.x) < 1e-3f && std::abs(offset.y) < 1e-3f;
}

// The line starts at the origin. Rebuild comes after all the setters so that the outline reflects
// every one of them.
LineShape MakeLine(const Pnt2Flt& end, int32_t width, bool arrowAtStart, bool arrowAtEnd)
{
    LineShape line;
    line.SetSegment({}, end);
    line.SetWidth(width);
    line.SetLineEnds(arrowAtStart, arrowAtEnd);
    line.Rebuild();
    return line;
}

TEST(MarkupRect, IncludesItsEdgesAndCopesWithNoExtent)
{
    EXPECT_TRUE(Rect::Bounding({}).IsEmpty());
    EXPECT_FALSE(Rect::Empty().Overlaps({-9, -9, 9, 9}));
    // The sign of a size is ignored: a width of -4 around 10 still spans 8 to 12.
    EXPECT_EQ(Rect::FromCentre({10, 10}, {-4, 2}), (Rect{8, 9, 12, 11}));

    const Rect rect{1, 2, 5, 4};
    EXPECT_TRUE(rect.Contains({5, 4}));
    EXPECT_FALSE(rect.Contains({5, 4.01f}));
    EXPECT_TRUE(rect.Overlaps({5, 0, 9, 9}));
    EXPECT_FALSE(rect.Overlaps({0, 4.5f, 9, 9}));
    // Corner numbers wrap round after four, so 5 is corner 1.
    EXPECT_EQ(rect.Corner(5), (Pnt2Flt{5, 2}));
    // A rectangle without width gives the fraction 0 for x instead of dividing by zero, while y is
    // (3 - 2) / (4 - 2).
    EXPECT_EQ((Rect{1, 2, 1, 4}.ToFractions({7, 3})), (Pnt2Flt{0, 0.5f}));
}

TEST(LineShape, OutlinesTheLineWithArrowheadsThatFitIt)
{
    const struct
    {
        LineShape line;
        Points outline;
    } cases[] = {
        {MakeLine({100, 0}, 2, true, true),
         {{12, -1}, {12, -5}, {0, 0}, {12, 5}, {12, 1}, {88, 1}, {88, 5}, {100, 0}, {88, -5}, {88, -1}, {12, -1}}},
        {MakeLine({-10, 0}, 2, false, true), {{0, 1}, {0, -1}, {-1, -1}, {-1, -5}, {-10, 0}, {-1, 5}, {-1, 1}, {0, 1}}},
        {MakeLine({0, 0.5f}, 2, true, false),
         {{1, 0}, {5, 0}, {0, 0}, {-5, 0}, {-1, 0}, {-1, 0.5f}, {1, 0.5f}, {1, 0}}},
        {MakeLine({30, 40}, 10, false, false), {{4, -3}, {-4, 3}, {26, 43}, {34, 37}, {4, -3}}},
        {MakeLine({0, 0}, 2, false, false), {{-1, 0}, {1, 0}, {1, 0}, {-1, 0}, {-1, 0}}}};
    for (const auto& [line, outline] : cases)
        EXPECT_THAT(line.GetOutline().GetPoints(), testing::Pointwise(IsNear(), outline));

    // Two heads share nine tenths of the length: 10 * 0.9 / 2 is 4.5 each.
    EXPECT_NEAR(MakeLine({10, 0}, 2, true, true).GetOutline().GetPoints()[0].x, 4.5, 1e-4);
    EXPECT_FALSE(MakeLine({0, 0}, 2, false, false).IsVisible());
    EXPECT_FALSE(MakeLine({9, 0}, 0, false, false).IsVisible());
}

TEST(LineShape, IsHitInsideAndCrossedAtItsOutline)
{
    const LineShape arrow = MakeLine({100, 0}, 2, false, true);
    EXPECT_TRUE(arrow.Contains({50, 0.5f}));
    EXPECT_FALSE(arrow.Contains({50, 3}));
    // The head starts at x = 88, and at 90 it still reaches 5 * 10 / 12, about 4.2, to each side,
    // whereas the shaft reaches only 1.
    EXPECT_TRUE(arrow.Contains({90, 3}));
    EXPECT_FALSE(arrow.Contains({101, 0}));

    const LineShape diagonal = MakeLine({100, 100}, 20, false, false);
    // The band covers points whose x and y differ by up to about 14, so this rectangle has one
    // corner inside and others outside. The larger one below counts because the whole outline lies
    // in it.
    EXPECT_TRUE(diagonal.Intersects({50, 50, 80, 55}));
    EXPECT_TRUE(diagonal.Intersects({-50, -50, 200, 200}));
    EXPECT_FALSE(diagonal.Intersects({70, 10, 90, 30})) << "beside the line, though within its bounds";
    EXPECT_FALSE(diagonal.Intersects({49, 49, 51, 51})) << "wholly inside";
}

TEST(EllipseShape, TakesMorePointsAsItGrows)
{
    // The larger side decides, and the count includes the closing point: 127 gives 32 segments,
    // 128 gives 64, and 511 still has the 128 of 256.
    const std::pair<Pnt2Flt, size_t> cases[] = {
        {{127, 50}, 33}, {{1, 128}, 65}, {{256, 10}, 129}, {{511, 10}, 129}, {{512, 512}, 257}};
    for (const auto& [size, count] : cases)
    {
        const Points points = EllipseShape(size.x, size.y).GetOutline().GetPoints();
        ASSERT_EQ(points.size(), count);
        EXPECT_EQ(points.back(), points.front());
        // The integer division drops the closing point, so these are the right, the greatest y and
        // the left end of the curve.
        const Points quarters = {points[0], points[count / 4], points[count / 2]};
        EXPECT_THAT(quarters,
                    testing::Pointwise(IsNear(), Points{{size.x, size.y / 2}, {size.x / 2, size.y}, {0, size.y / 2}}));
    }
}

TEST(EllipseShape, IsHitWithinItsCurve)
{
    const EllipseShape ellipse(100, 50);
    EXPECT_TRUE(ellipse.Contains({100, 25}));
    EXPECT_TRUE(ellipse.Contains({50, 0}));
    EXPECT_FALSE(ellipse.Contains({101, 25}));
    // (45 / 50)^2 + (20 / 25)^2 is 1.45, beyond the curve though within the bounds. Points at
    // exactly 1 are inside, and an ellipse without width or height contains nothing.
    EXPECT_FALSE(ellipse.Contains({5, 5}));
    EXPECT_FALSE(EllipseShape(0, 50).Contains({0, 25}));
    EXPECT_FALSE(EllipseShape(50, 0).Contains({25, 0}));

    for (const Pnt2Flt corner : {Pnt2Flt{0, 0}, {100, 0}, {100, 50}, {0, 50}})
    {
        // The small rectangle reaches only 5 by 5 into the bounds and misses the curve, so
        // comparing bounds would not do. The larger one reaches 20 by 15, which is inside.
        EXPECT_FALSE(ellipse.Intersects(Rect::FromCentre(corner, {10, 10})));
        EXPECT_TRUE(ellipse.Intersects(Rect::FromCentre(corner, {40, 30})));
    }
    // This strip cuts off the left tip without having a corner inside the ellipse, so testing
    // corners alone would miss it.
    EXPECT_TRUE(ellipse.Intersects({-10, -10, 1, 60}));
    EXPECT_FALSE(ellipse.Intersects({-10, -10, -1, 60}));
}

TEST(RectangleOutline, RunsRoundFromItsOrigin)
{
    RectangleOutline outline(10, 20);
    EXPECT_EQ(outline.GetOutline().GetPoints(), (Points{{0, 0}, {10, 0}, {10, 20}, {0, 20}, {0, 0}}));
    outline.SetFromRect({5, 6, 7, 8});
    // The origin (5, 6) stays and the negative width extends to x = 4. The outline still starts at
    // the smallest corner.
    outline.SetSize(-1, 1);
    EXPECT_EQ(outline.GetOutline().GetPoints(), (Points{{4, 6}, {5, 6}, {5, 7}, {4, 7}, {4, 6}}));
}

} // namespace
} // namespace Tav::ProjHier::Markups
