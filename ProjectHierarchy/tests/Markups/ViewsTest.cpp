/*
 * Drives the views of markups with mouse events and compares the draw calls, points, commands and
 * change events that result. A markup gets its points by clicks or directly through SetPoint, and
 * counts as planted once its last point is placed. The Views fixture installs recording factories
 * and a probe that tests can steer, while StubbedViews runs without them and meets the stubs.
 * Expected coordinates are in pixels of a 256 by 128 viewport, unless a test sets another.
 */
#include "Markups/MarkupImpl.h"
#include "Markups/SnapshotImpl.h"
#include "Markups/Views/SnapshotViewContext.h"
#include "RecordingGfx.h"
#include "SpiedProject.h"

#include <thread>

namespace Tav::ProjHier::Markups {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using View = Markup::View;
using Points = std::vector<Pnt2Flt>;
using Calls = std::vector<std::string>;
using enum View::MouseEvent::Type;

constexpr auto Highlighted = View::DrawMode::Highlighted;

View& ViewOf(const Markup& markup)
{
    return markup.GetImpl()->GetView();
}

Calls Draw(const Markup& markup, View::DrawMode mode = View::DrawMode::Normal)
{
    // A new canvas for each call keeps the calls of earlier draws out of the result.
    RecordingCanvas canvas;
    EXPECT_OK(ViewOf(markup).Draw(canvas, mode));
    return canvas.calls;
}

/// The calls of markers at the given points, and then the others.
Calls Markers(const Points& points, const Calls& others = {})
{
    Calls calls;
    for (const Pnt2Flt& at : points)
    {
        // The box reaches r to each side of the point: for 20,50 and a radius of 8 it is
        // 12,42..28,58.
        const auto box = [&](float r) {
            return RecordingCanvas::Describe(at - Pnt2Flt{r, r}) + ".." + RecordingCanvas::Describe(at + Pnt2Flt{r, r});
        };
        // One marker makes four calls, namely a fill and an outline of radius 8 and then two
        // strokes within radius 5. The order matters, since tests compare the whole list.
        calls.insert(calls.end(), {"fill 33 " + box(8) + " A000FFFF", "stroke 33 " + box(8) + " FF0F0F0F 1"});
        calls.insert(calls.end(), 2, "stroke 2 " + box(5) + " FF0F0F0F 1");
    }
    calls.insert(calls.end(), others.begin(), others.end());
    return calls;
}

bool Mouse(const Markup& markup, int32_t type, float x, float y)
{
    // A move carries no button; a press and a release carry the primary one.
    return markup.GetImpl()->HandleMouse({type, x, y, type == Move ? 0 : View::MouseEvent::PrimaryButton});
}

void Click(const Markup& markup, float x, float y)
{
    // The press has to be taken by the markup, but the answer to the release is left open.
    EXPECT_TRUE(Mouse(markup, Press, x, y));
    Mouse(markup, Release, x, y);
}

/// A viewport of 256 by 128, which keeps the arithmetic exact.
struct Views : RecordingFactories, SnapshotFixture
{
    // The body runs after the bases and members are built, so context already refers to the view
    // context of the fixture's snapshot.
    Views() { context.viewport = {256, 128}; }

    Markup Add(int32_t shapeType, const Points& screenPoints = {})
    {
        Markup markup = AddMarkup(snapshot, shapeType);
        markup.SetPenColor(0xFF112233);
        // Setting points directly does not plant the markup, so a test that needs a planted one
        // has to say so itself.
        for (size_t i = 0; i < screenPoints.size(); ++i)
            ViewOf(markup).SetPoint(i, screenPoints[i]);
        return markup;
    }

    SnapshotViewContext& context = snapshot.GetImpl()->GetViewContext();
    // RecordingFactories is the first base, so its factories are in place when SnapshotFixture
    // creates the snapshot. With another kind of probe this cast would throw and the test would
    // fail at once. It reads context, which therefore has to be declared before it.
    WallProbe& probe = dynamic_cast<WallProbe&>(*context.GetProbe());
};

TEST_F(Views, StoreNormalisedPointsAndFollowTheViewport)
{
    const Markup markup = Add(ShapeType::Rectangle, {{192, 64}, {64, 128}});
    View& view = ViewOf(markup);
    // The origin is the centre of the viewport and the unit is half its height, here 64. So 192,64
    // becomes (192 - 128) / 64 = 1 and (64 - 64) / 64 = 0.
    EXPECT_EQ(markup.GetImpl()->GetRecord().mShapePoints, (Points{{1, 0}, {-1, 1}}));

    EXPECT_TRUE(view.Translate({-32, -16}));
    EXPECT_EQ(view.GetBounds(), (Rect{32, 48, 160, 112}));
    // The source box is 128 by 64 and the target 128 by 32, so x only shifts while y is halved.
    // The point at 160,48 goes to 256,0, which is stored as 2,-1.
    EXPECT_TRUE(view.Transform(view.GetBounds(), {128, 0, 256, 32}));
    EXPECT_EQ(markup.GetImpl()->GetRecord().mShapePoints, (Points{{2, -1}, {0, -0.5f}}));

    view.SetViewportSize({400, 200});
    // The stored points stay and the pixels follow: the centre is now 200,100 and the unit 100, so
    // 2,-1 lies at 400,0 and 0,-0.5 at 200,50. The point tested is a corner of the box, and the
    // edge counts as a hit.
    EXPECT_TRUE(view.HitTest({400, 50}));
    EXPECT_FALSE(view.Intersects({0, 0, 199, 200}));
    EXPECT_EQ(view.GetBounds(), (Rect{200, 0, 400, 50}));
}

TEST_F(Views, DrawAndHitEllipsesAndRectangles)
{
    Markup ellipse = Add(ShapeType::Ellipse, {{120, 70}, {20, 20}});
    Markup rectangle = Add(ShapeType::Rectangle, {{120, 70}, {20, 20}});
    // The two fills differ only in alpha. The rectangle's is zero, so no fill call is expected for
    // it.
    ellipse.SetFillColor(0x40000080);
    rectangle.SetFillColor(0x00000080);

    EXPECT_THAT(Draw(ellipse), ElementsAre("fill 33 20,20..120,70 40000080", "stroke 33 20,20..120,70 FF112233 1"));
    EXPECT_THAT(Draw(ellipse, Highlighted), ElementsAre("stroke 33 20,20..120,70 80FFFFFF 5"));
    EXPECT_THAT(Draw(rectangle), ElementsAre("stroke 5 20,20..120,70 FF112233 1"));
    rectangle.SetLineWidth(0);
    EXPECT_THAT(Draw(rectangle), IsEmpty());

    // The centre is 70,45 and the radii are 50 and 25. The point 119,45 is 49 from the centre and
    // so inside, while 22,22 gives 0.92 + 0.85, which is more than 1, although it lies in the
    // bounding box. The rectangle is hit there even with nothing visible to draw.
    EXPECT_TRUE(ViewOf(ellipse).HitTest({119, 45}));
    EXPECT_FALSE(ViewOf(ellipse).HitTest({22, 22}));
    EXPECT_TRUE(ViewOf(rectangle).HitTest({22, 22}));
    EXPECT_TRUE(ViewOf(ellipse).Intersects({110, 40, 130, 50}));
    // The corner nearest to the ellipse is 25,25, and 0.81 + 0.64 is still more than 1, so
    // overlapping the bounding box is not enough.
    EXPECT_FALSE(ViewOf(ellipse).Intersects({0, 0, 25, 25}));
    EXPECT_FALSE(Mouse(ellipse, Press, 70, 45));
}

TEST_F(Views, DrawALineWithItsHandlesWhileItIsEdited)
{
    Markup line = Add(ShapeType::Line, {{20, 50}});
    // With one point there is no line yet, so only the marker of that point is drawn and nothing
    // can be hit.
    EXPECT_EQ(Draw(line), Markers({{20, 50}}));
    EXPECT_FALSE(ViewOf(line).HitTest({20, 50}));

    ViewOf(line).SetPoint(1, {120, 50});
    line.SetLineWidth(2);
    line.SetLineEndings(2);
    line.SetFillColor(0xFF445566);
    EXPECT_THAT(Draw(line), ElementsAre("fill 8 20,45..120,55 FF445566", "stroke 8 20,45..120,55 FF112233 1"));
    // The arrowhead spreads 5 to each side of the axis, so 3 below it is a hit near the end. The
    // next check starts 2 below the axis near the other end, where there is only the thin shaft.
    EXPECT_TRUE(ViewOf(line).HitTest({110, 53})) << "the arrowhead is at the end";
    EXPECT_FALSE(ViewOf(line).Intersects({25, 52, 35, 60}));

    ViewOf(line).SetEditing(true);
    // A move without a press only hovers, so the marker appears under the pointer and the ends
    // stay where they are. The dashed axis and the two end points are drawn because the line is
    // being edited.
    Mouse(line, Move, 200, 100);
    EXPECT_EQ(Draw(line, Highlighted),
              Markers({{200, 100}}, {"stroke 8 20,45..120,55 80FFFFFF 4", "dash 2 20,50..120,50 FFFFFFFF 2",
                                     "points 2 20,50..120,50 FF00FFFF 14"}));
}

TEST_F(Views, DragALineByAnEndOrByItsBody)
{
    const Markup line = Add(ShapeType::Line, {{20, 50}, {120, 50}});
    const View& view = ViewOf(line);
    // A press 8 off the end in both directions misses it, and one 7 off takes hold.
    EXPECT_FALSE(Mouse(line, Press, 128, 58));

    EXPECT_TRUE(Mouse(line, Press, 127, 57));
    Mouse(line, Move, 130, 57);
    // The end moves by the way the pointer went, from 127 to 137, and does not jump to the
    // pointer: 120 becomes 130 and y stays 50. The move after the release changes nothing.
    Mouse(line, Release, 137, 57);
    Mouse(line, Move, 0, 0);
    EXPECT_EQ((Points{view.GetPoint(0), view.GetPoint(1)}), (Points{{20, 50}, {130, 50}}));

    EXPECT_TRUE(Mouse(line, Press, 70, 50));
    // A press on the body moves both ends by the same 2,10. The release applies the last step
    // itself, without a move before it.
    Mouse(line, Release, 72, 60);
    EXPECT_EQ((Points{view.GetPoint(0), view.GetPoint(1)}), (Points{{22, 60}, {132, 60}}));
}

TEST_F(Views, CentreATextOnItsPoint)
{
    Markup text = Add(ShapeType::Text, {{100, 50}});
    // A text without a label has no extent, so even a highlighted one draws nothing and cannot be
    // hit.
    EXPECT_THAT(Draw(text, Highlighted), IsEmpty());
    EXPECT_FALSE(ViewOf(text).HitTest({100, 50}));
    EXPECT_FALSE(ViewOf(text).CanTransform());

    text.SetLabelText("Door");
    text.SetFontFamily("Sans");
    text.SetFillColor(0xFF445566);
    // The text is 40 by 14 around 100,50, so it starts at 80,43. The background is 2 wider on each
    // side, and the bounds checked below leave that margin out.
    EXPECT_THAT(Draw(text), ElementsAre("fill 5 78,41..122,59 FF445566", "text 80,43 FF112233 Sans:Door"));
    EXPECT_THAT(Draw(text, Highlighted),
                ElementsAre("stroke 5 78,41..122,59 80FFFFFF 4", "text 80,43 80FFFFFF Sans:Door"));
    EXPECT_EQ(ViewOf(text).GetBounds(), (Rect{80, 43, 120, 57}));

    // With a transparent pen the whole markup vanishes, including its opaque background.
    text.SetPenColor(0x00112233);
    EXPECT_THAT(Draw(text), IsEmpty());
    text.SetFontSize(0);
    EXPECT_THAT(Draw(text, Highlighted), IsEmpty());
}

TEST_F(Views, PlaceADistanceByTwoProbedEndsAndALabel)
{
    const Markup distance = Add(ShapeType::Distance);
    View& view = ViewOf(distance);
    EXPECT_TRUE(distance.GetImpl()->HandleMouse({Press, 20, 50, 2}));
    EXPECT_EQ(view.GetPointCount(), 0u) << "not the primary button";

    Click(distance, 20, 50);
    // A move of 3 to the right of the first click is too short to start the second point, but 2
    // right and 2 down is enough, so both directions count together.
    Mouse(distance, Move, 23, 50);
    EXPECT_EQ(view.GetPointCount(), 1u);
    Mouse(distance, Move, 22, 52);
    EXPECT_EQ(view.GetPointCount(), 2u);
    Mouse(distance, Release, 120, -5);
    EXPECT_EQ(distance.GetMeasurePointCount(), 1u) << "the sky cannot be picked";
    Mouse(distance, Release, 120, 50);
    // The probe maps 120,50 to 12,5,5, a tenth of the pixels at a fixed depth of 5. The first end
    // is 2,5,5, which gives the 10.000 m in the label below.
    EXPECT_EQ(*distance.GetMeasurePoint(1), (Pnt3Dbl{12, 5, 5}));
    EXPECT_TRUE(view.HitTest({70, 50}));
    EXPECT_EQ(view.GetBounds(), (Rect{20, 50, 120, 50}));

    Mouse(distance, Move, 100, 10);
    EXPECT_TRUE(view.IsPlaceable());
    // The label is not probed, so it may lie in the sky where an end may not. The press alone
    // plants the markup, without waiting for a release.
    Mouse(distance, Press, 100, -20);
    EXPECT_FALSE(Mouse(distance, Move, 0, 0)) << "planted";
    EXPECT_EQ(Draw(distance),
              Markers({{20, 50}, {120, 50}}, {"fill 11 20,45..120,55 FF112233", "stroke 11 20,45..120,55 FF000000 1",
                                              "text 10,-26 FF112233 :Distance: 10.000 m"}));
    // The label is 180 wide around x = 100, so 190 is its right edge.
    EXPECT_TRUE(view.HitTest({190, -20}));
    EXPECT_FALSE(view.HitTest({70, 50})) << "with a label, only the label is hit";
}

TEST_F(Views, EndALeaderShortOfItsLabelAndFollowTheProbe)
{
    const Markup position = Add(ShapeType::Position);
    Click(position, 120, 100);
    Click(position, 120, 20);
    EXPECT_TRUE(position.GetImpl()->IsPlanted());
    // The leader stops at y = 34, 6 below the label's box, which ends at 28.
    EXPECT_EQ(
        Draw(position, Highlighted),
        Markers({{120, 100}}, {"fill 8 115,34..125,100 FF112233", "stroke 8 115,34..125,100 80FFFFFF 4",
                               "stroke 5 -7,12..247,28 80FFFFFF 4", "text -5,14 80FFFFFF :[12.000, 10.000, 5.000] m"}));

    // Only the label moves, to 120,90, while the measured point stays. The box and its gap would
    // now reach down to 104, past the point at 100, so no leader is drawn below.
    EXPECT_TRUE(ViewOf(position).Translate({0, 70}));
    // Saving first makes the markup clean, and the log starts afterwards, so the last two checks
    // see only what the probe's change does. The text is worked out again from the probe, and that
    // is neither an edit nor an event.
    EXPECT_OK(presentation.SaveMarkups());
    const EventLog log;
    probe.shift = 30;
    probe.changed();
    EXPECT_EQ(Draw(position), Markers({{120, 100}}, {"text -5,84 FF112233 :[42.000, 10.000, 5.000] m"}));
    EXPECT_FALSE(position.IsDirty());
    EXPECT_THAT(log.events, IsEmpty());
}

TEST_F(Views, PlaceATemperatureOnlyWhereThereIsOne)
{
    const Markup temperature = Add(ShapeType::Temperature);
    Click(temperature, 30, 40);
    EXPECT_EQ(temperature.GetMeasurePointCount(), 0u);

    probe.temperature = 21.5;
    // The first press places the measured point and the click after it places the label, which
    // plants the markup. The measured point therefore comes from 50,60 and not from 150,60.
    Mouse(temperature, Press, 50, 60);
    Click(temperature, 150, 60);
    EXPECT_TRUE(temperature.GetImpl()->IsPlanted());
    EXPECT_EQ(*temperature.GetMeasurePoint(0), (Pnt3Dbl{5, 6, 5}));
    EXPECT_EQ(temperature.GetLabelText(), "21.500 (C)");
}

TEST_F(Views, PlantAMarkupOnlyWithItsLastPoint)
{
    const Markup rectangle = Add(ShapeType::Rectangle);
    // Both rounds click the same spot, so the second corner counts even when it equals the first.
    for (const bool planted : {false, true})
    {
        ViewOf(rectangle).OnMouse({Press, 10, 10, 1});
        ViewOf(rectangle).OnMouse({Release, 10, 10, 1});
        EXPECT_EQ(rectangle.GetImpl()->IsPlanted(), planted);
    }
}

TEST_F(Views, ClearingTheSelectionSavesWhatIsPlantedAndRemovesTheRest)
{
    SelectionState& selection = context.selection;
    selection.selected = {Add(ShapeType::Rectangle, {{10, 10}, {20, 20}}),
                          Add(ShapeType::Ellipse, {{30, 5}, {40, 15}})};
    // A handle of its own, so the checks after ClearSelection do not depend on what the selection
    // still holds.
    const Markup planted = selection.selected[1];
    planted.GetImpl()->SetPlanted(true);
    for (const Markup& markup : selection.selected)
    {
        ViewOf(markup).SetSelected(true);
        ViewOf(markup).SetEditing(true);
        ViewOf(markup).UpdateGeometry();
    }
    selection.UpdateBounds();
    // In the initial mode the bounds stay empty; in mode 3 they are the union of the two boxes,
    // from 10,5 to 40,20.
    EXPECT_TRUE(selection.bounds.IsEmpty());
    selection.mode = 3;
    selection.UpdateBounds();
    EXPECT_EQ(selection.bounds, (Rect{10, 5, 40, 20}));
    EXPECT_FALSE(selection.degenerate);

    spy->TakeCommands();
    const EventLog log;
    selection.ClearSelection();
    // The second call finds nothing left to do. It adds neither a command nor an event, as the
    // exact counts below show.
    selection.ClearSelection();
    EXPECT_EQ(spy->TakeCommands(), "RemoveMarkup UpdateMarkup");
    // The planted ellipse was second, and moves up to index 0 because the unplanted rectangle is
    // gone.
    EXPECT_EQ(MarkupAt(snapshot, 0), planted);
    EXPECT_FALSE(ViewOf(planted).IsSelected() || ViewOf(planted).IsEditing());
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1], (ChangeEvent{ChangeEventType::SelectionCleared, {}, snapshot}));
}

TEST_F(Views, ASnapshotForWhichMemoryRunsOutIsAFailure)
{
    // The factory is replaced only now, because the fixture's own snapshot needed a working one.
    // The exception has to come back as a failed status, and the presentation must not keep a
    // half-made snapshot.
    Gfx::GetFactories().makeVertexList = []() -> std::unique_ptr<Gfx::VertexList> { throw std::bad_alloc(); };
    Snapshot out;
    EXPECT_FAILS_WITH(presentation.CreateSnapshot(out, setupId, "", "", {}, 60),
                      "Failed to create new Snapshot object.");
    EXPECT_EQ(presentation.GetSnapshotCount(), 1u);
}

TEST(MarkupsOnThreads, ViewsDrawAtTheSameTime)
{
    // Declared before the threads, so that it is destroyed after them: the jthreads join at the
    // end of the scope, while the factories are still there. Each thread draws a markup of its own
    // that belongs to no snapshot.
    const RecordingFactories factories;
    const auto draw = [] {
        const Markup line(CreateMarkupImpl(ShapeType::Line));
        ViewOf(line).SetPoint(0, {20, 50});
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(Draw(line), Markers({{20, 50}}));
    };
    const std::jthread jobs[] = {std::jthread(draw), std::jthread(draw), std::jthread(draw)};
}

using StubbedViews = SnapshotFixture;

TEST_F(StubbedViews, NeverPickAPointAndSayWhy)
{
    const Markup position = AddMarkup(snapshot, ShapeType::Position);
    Click(position, 10, 10);
    Click(position, 90, 90);
    // The second click adds no point because no pick succeeds, so the markup stays unplanted.
    EXPECT_EQ(position.GetShapePointCount(), 1u);
    EXPECT_FALSE(position.GetImpl()->IsPlanted());

    bool picked = true, hasValue = true;
    Pnt3Dbl point;
    uint64_t value = 1;
    EXPECT_FAILS_WITH(ViewOf(position).GetProbe()->PerformPick({}, picked, point, hasValue, value),
                      "Markup::Gfx::MeasurementProble class is stubbed out.");
    const Status status = Gfx::GetFactories().makeTextObject()->SetText("Door");
    EXPECT_FAILS_WITH(status, "Markup::Gfx::TextObject class is stubbed out.");
    EXPECT_THAT(std::string(status.GetFunction()), testing::EndsWith("::TextObjectStub::ErrMsg"));
}

TEST_F(StubbedViews, AProbesSignalReachesItsOwnSnapshotOnly)
{
    Snapshot other = AddSnapshot(presentation);
    const Markup own = AddMarkup(snapshot, ShapeType::Position), foreign = AddMarkup(other, ShapeType::Position);
    const int32_t changes = own.GetImpl()->GetChangeCount();
    // Calls the signal of the first snapshot's probe by hand. Each snapshot has its own probe, so
    // the markup in the other one must not notice.
    ViewOf(own).GetProbe()->GetChangedSignal()();
    EXPECT_EQ(own.GetImpl()->GetChangeCount(), changes + 1);
    EXPECT_EQ(foreign.GetImpl()->GetChangeCount(), changes);
}

} // namespace
} // namespace Tav::ProjHier::Markups
