/*
 * Packs setups that have a SnapShots.xml and checks the presentations, snapshots and markups made
 * from it. AddSnapshot() writes a file with one view, whose marks come from Mark(). After Pack(),
 * PresentationAt() and FirstMarkup() walk down from the project through the markup binder to the
 * first snapshot and its first markup.
 */
#include "CreationTest.h"

#include <ProjectHierarchy/Markups/MarkupBinder.h>

namespace {

using namespace Tav::ProjHier::Markups;
using namespace Testing;

class Markups : public CreationTest
{
protected:
    // The default colours come after `rest`. A test that passes its own makes a mark with two of
    // each, and the first one counts.
    static std::string Mark(const std::string& type, const std::string& rest)
    {
        return Element("mark", Element("type", type) + rest + "<penColor>1</penColor><fillColor>2</fillColor>");
    }

    void AddSnapshot(const std::string& setup, const std::string& marks) const
    {
        AddSetup(setup);
        Write(setup + "/SnapShots.xml",
              "<views><SnapShot><name>View</name><fieldOfView>1.25</fieldOfView><layer>hdr</layer>"
              "<viewVector><x>0</x><y>-1</y><z>0.5</z></viewVector>" +
                  Element("marks", marks) + "</SnapShot></views>");
    }

    Presentation PresentationAt(uint64_t index) const
    {
        Tav::ProjHier::Terrestrial terrestrial;
        MarkupBinder binder;
        Presentation presentation;
        Must(project.GetTerrestrial(terrestrial));
        Must(terrestrial.GetMarkupBinder(binder));
        binder.GetPresentationAtIndex(index, presentation);
        return presentation;
    }

    // Looks only at the first markup of the first presentation, so a test that uses it needs its
    // mark in the first setup that has a readable view.
    Markup FirstMarkup() const
    {
        Snapshot snapshot;
        Markup markup;
        Must(PresentationAt(0).GetSnapshotAtIndex(0, snapshot));
        Must(snapshot.GetMarkupAtIndex(0, markup));
        return markup;
    }
};

// The file of "Broken" is not closed, and that setup gets no presentation. Numbers count the
// presentations made, so "Presentation #2" belongs to the third setup, C.
TEST_F(Markups, EachSetupGetsAPresentation)
{
    AddSnapshot("A", "");
    AddSetup("Broken");
    Write("Broken/SnapShots.xml", "<views>");
    AddSnapshot("C", Mark("none", "") + Mark("line", "") + Mark("Line", ""));
    ASSERT_OK(Pack());

    const Presentation second = PresentationAt(1);
    Snapshot snapshot;
    Pnt3Dbl look;
    ASSERT_OK(second.GetSnapshotAtIndex(0, snapshot));
    ASSERT_OK(snapshot.GetLook(look));
    EXPECT_EQ(second.GetName().str(), "Presentation #2");
    EXPECT_EQ(snapshot.GetSetupId(), setups[2].GetId());
    EXPECT_EQ(snapshot.GetName().str() + ' ' + snapshot.GetLayer().str(), "View hdr");
    EXPECT_EQ(snapshot.GetFov(), 1.25);
    EXPECT_EQ(look, (Pnt3Dbl{0, -1, 0.5}));
    // One of the three marks is kept, so "line" and "Line" do not both pass as types: case
    // matters.
    EXPECT_EQ(snapshot.GetMarkupCount(), 1u);
}

// Colours may be written unsigned or signed: 4278190335 is 0xFF0000FF, and -65536 as 32 bits is
// 0xFFFF0000. "12px" gives the size 12.
TEST_F(Markups, TakeTheirStyleAndPoints)
{
    AddSnapshot("A",
                Mark("text", "<penColor>4278190335</penColor><fillColor>-65536</fillColor><font>Sans</font>"
                             "<fontSize>12px</fontSize><lineWidth>3</lineWidth><lineEndings>2</lineEndings>"
                             "<ShapePoints><Point><x>1</x><y>2</y></Point><Point><y>0.5</y></Point></ShapePoints>"));
    ASSERT_OK(Pack());
    const Markup text = FirstMarkup();
    EXPECT_EQ(text.GetShapeType(), 4);
    EXPECT_EQ(text.GetPenColor(), 0xFF0000FF);
    EXPECT_EQ(text.GetFillColor(), 0xFFFF0000);
    EXPECT_EQ(text.GetFontFamily().str(), "Sans");
    EXPECT_EQ(std::tuple(text.GetFontSize(), text.GetLineWidth(), text.GetLineEndings()), std::tuple(12, 3, 2));
    // Of the two points of a text only the second is kept. Its missing x counts as 0.
    ASSERT_EQ(text.GetShapePointCount(), 1u);
    EXPECT_EQ(*text.GetShapePoint(0), (Pnt2Flt{0, 0.5f}));
    EXPECT_THAT(printed, testing::HasSubstr("Text Markup Shape Point 0 is at 1 2Text Markup"));
}

// A temperature label is written anew with three decimals if it starts with a number. A distance
// is worked out from two points: (0, 0, 0) to (3, 4, 0) is 5 m or 500 cm, and "K", which is no
// length, falls back to metres. With three points the label stays as it is. A position shows the
// second of its two points.
TEST_F(Markups, LabelsShowTheMeasurementOrElseStayWhole)
{
    // An empty Point stands for the origin, as missing coordinates count as 0.
    const std::string origin = "<Point/>", far = "<Point><x>3</x><y>4</y></Point>";
    const std::array<std::string, 5> cases[] = {
        // Kind, unit, measure points, the label in the file and the one in the project.
        {"temperature", "F", origin, "73.400 (F)", "73.400 (F)"},
        {"temperature", "K", origin, "300 (K)", "300.000 (K)"},
        {"temperature", "C", origin, "-21(C)", "-21.000 (C)"},
        {"temperature", "C", origin, "hot", "hot"},
        {"distance", "cm", origin + far, "stale", "Distance: 500.000 cm"},
        {"distance", "K", origin + far, "", "Distance: 5.000 m"},
        {"distance", "m", origin + far + far, "7 m in all", "7 m in all"},
        {"position", "mm", origin + far, "stale", "[3000.000, 4000.000, 0.000] mm"},
        {"text", "m", far, "a (b)", "a (b)"},
    };
    for (const auto& [kind, unit, points, label, expected] : cases)
    {
        // Writes the files of setup A anew in each round, so FirstMarkup() sees the mark of the
        // current case.
        AddSnapshot("A", Mark(kind, Element("unitsOfMeasure", unit) + Element("MeasurePoints", points) +
                                        Element("label", label)));
        ASSERT_OK(Pack());
        EXPECT_EQ(FirstMarkup().GetLabelText().str(), expected);
    }
}

} // namespace
