/*
 * Rebuilds the saved snapshots of a setup, with their markups, as a presentation in the project.
 * The work goes down from the document to each snapshot, to each of its marks, and there to
 * points, style and label. Whether a mark's points or label gave a measurement decides at the end
 * if the label is stored as text. What the project refuses is ignored, whereas a malformed number
 * throws through all these levels and ends the import.
 */
#include "OpxVistrelAdaptor/Creation/SetupMarkups.h"

#include "OpxVistrelAdaptor/Creation/Numbers.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/Poses.h"
#include "OpxVistrelAdaptor/Folder/SnapshotsXml.h"

#include <CoreUtils/Print.h>
#include <ProjectHierarchy/Markups/MarkupKinds.h>

namespace Tav::OpxVistrel {
namespace {

using namespace ProjHier::Markups;
namespace Xml = SnapshotsXml;

// `missingCoordinate` stands in for an absent coordinate. With "0" the coordinate becomes zero,
// and with "" the number parser throws, which makes all three mandatory.
Pnt3Dbl ReadPoint(const ObXmlNode& point, std::string_view missingCoordinate)
{
    const auto along = [&](size_t axis) {
        return LeadingNumber<double>(point.getChildText(Xml::Axes[axis], missingCoordinate));
    };
    return {along(0), along(1), along(2)};
}

// A text markup has a single shape point and takes no index. For the other kinds the points are
// numbered from 0 in document order.
void SetShapePoints(int32_t shapeType, const Markup& markup, const ObXmlNode& points)
{
    uint64_t index = 0;
    for (const ObXmlNodePtr& element : points.getChildren(Xml::Point))
    {
        const std::string x = element->getChildText(Xml::Axes[0], "0"), y = element->getChildText(Xml::Axes[1], "0");
        const Pnt2Flt point{LeadingNumber<float>(x), LeadingNumber<float>(y)};
        if (shapeType == ShapeType::Text)
        {
            MarkupText(markup).SetShapePoint(point).IgnoreFailure();
            Print("Text Markup Shape Point %d is at %s %s", 0, x.c_str(), y.c_str());
        }
        else
            MarkupKind(markup).SetShapePoint(index++, point).IgnoreFailure();
    }
}

/// True when the points are a measurement that the markup's label shows.
bool SetMeasurePoints(int32_t shapeType, Markup& markup, const ObXmlNode& points)
{
    // Points are gathered for every kind of shape. The count so far also serves as the index of a
    // distance's next point, so the push must come after the setter.
    std::vector<Vector3> read;
    for (const ObXmlNodePtr& element : points.getChildren(Xml::Point))
    {
        const Pnt3Dbl point = ReadPoint(*element, "0");
        if (shapeType == ShapeType::Distance)
            MarkupDistance(markup).SetMeasurePoint(read.size(), point).IgnoreFailure();
        else if (shapeType == ShapeType::Temperature)
            MarkupTemperature(markup).SetMeasurePoint(point).IgnoreFailure();
        else if (shapeType == ShapeType::Position)
            MarkupPosition(markup).SetMeasurePoint(point).IgnoreFailure();
        read.push_back({point.x, point.y, point.z});
    }

    // A distance needs exactly two points; with one or three it reports no measurement, and the
    // label from the file is kept as text. A position needs at least one point. A temperature
    // always gives false here, because its value comes from the label later.
    if (shapeType != ShapeType::Distance || read.size() != 2)
        return shapeType == ShapeType::Position && !read.empty();
    markup.SetMeasurementValue(Distance(read[0], read[1]));
    return true;
}

// Both colours are required, since an empty text makes the number parser throw. An empty size,
// width or line ending leaves the markup as it is.
void SetStyle(Markup& markup, const ObXmlNode& element)
{
    const auto colour = [&](const char* name) {
        // Read with 64 bits and then cut to 32, so that a colour written as a negative number
        // works too: "-16777216" wraps and ends up as 0xFF000000.
        return static_cast<uint32_t>(LeadingNumber<uint64_t>(element.getChildText(name)));
    };
    markup.SetPenColor(colour(Xml::PenColor));
    markup.SetFillColor(colour(Xml::FillColor));
    markup.SetFontFamily(element.getChildText(Xml::Font));

    if (const std::string size = element.getChildText(Xml::FontSize); !size.empty())
        markup.SetFontSize(static_cast<uint8_t>(LeadingNumber<uint64_t>(size)));
    if (const std::string width = element.getChildText(Xml::LineWidth); !width.empty())
        markup.SetLineWidth(static_cast<uint8_t>(LeadingNumber<int32_t>(width)));
    if (const std::string endings = element.getChildText(Xml::LineEndings); !endings.empty())
        markup.SetLineEndings(static_cast<uint8_t>(LeadingNumber<int32_t>(endings)));
}

void CreateMarkup(Snapshot& snapshot, const ObXmlNode& element)
{
    const int32_t shapeType = MarkupKindFromText(element.getChildText(Xml::Type));
    Markup markup;
    // A mark that the project refuses is dropped with its points and style, and the next one goes
    // on.
    if (!snapshot.CreateMarkup(markup, shapeType).IsOk())
        return;

    if (const ObXmlNodePtr points = element.getChild(Xml::ShapePoints))
        SetShapePoints(shapeType, markup, *points);
    const ObXmlNodePtr measurePoints = element.getChild(Xml::MeasurePoints);
    bool hasMeasurement = measurePoints && SetMeasurePoints(shapeType, markup, *measurePoints);
    SetStyle(markup, element);

    const std::string label = element.getChildText(Xml::Label);
    // The unit comes from its own element, not from the letter in the label. The shape type is
    // passed along because the same text is read for temperatures too.
    const uint8_t unit = DistanceUnitFromText(element.getChildText(Xml::UnitsOfMeasure), shapeType);
    // With Fahrenheit as the unit, the 73.4 of such a label is stored as 23 degrees Celsius. A
    // temperature label without a bracket is not parsed and stays plain text.
    if (shapeType == ShapeType::Temperature && label.find('(') != std::string::npos)
    {
        // The file has a temperature only as its label shows it, such as "73.400 (F)".
        markup.SetMeasurementValue(MarkupTemperature::ToCelsius(LeadingNumber<double>(label), unit));
        hasMeasurement = true;
    }

    // The unit makes a measuring markup write its own label. Without a measurement that would be a false zero.
    markup.SetUnitsOfMeasure(unit);
    // A label from the file is stored only if no measurement was found, so a measured distance
    // drops the text that the file had for it.
    if (!hasMeasurement && !label.empty())
        markup.SetLabelText(label);
}

// The field of view is read first and is required, so a bad one throws before the snapshot is
// created. A missing view vector is replaced by a default point, but one that is there must have
// all three coordinates.
void CreateSnapshot(Presentation& presentation, uint64_t setupId, const ObXmlNode& element)
{
    const double fieldOfView = LeadingNumber<double>(element.getChildText(Xml::FieldOfView));
    const ObXmlNodePtr look = element.getChild(Xml::ViewVector);

    Snapshot snapshot;
    presentation
        .CreateSnapshot(snapshot, setupId, element.getChildText(Xml::Name), element.getChildText(Xml::Layer),
                        look ? ReadPoint(*look, "") : Pnt3Dbl(), fieldOfView)
        .IgnoreFailure();
    // Every child counts as a mark, whatever its element name. If the snapshot was refused, its
    // marks are still tried.
    if (const ObXmlNodePtr marks = element.getChild(Xml::Marks))
        for (const ObXmlNodePtr& mark : marks->getChildren())
            CreateMarkup(snapshot, *mark);
}

} // namespace

// The document is loaded before the presentation is created, so a file that cannot be loaded
// leaves no empty presentation in the binder.
Status CreateSetupMarkups(const ProjHier::Setup& setup, MarkupBinder& binder, const InputFolder& folder)
{
    const ObXmlNodePtr root = folder.LoadXml(VistrelAdaptorUtils::FileName::Snapshots);
    if (!root)
        return TAV_FAILURE("Failed to open Markups file");

    Presentation presentation;
    binder.CreatePresentation(presentation, "Presentation").IgnoreFailure();
    // Belongs with the single save after the loop, which has to stay last so that it covers all
    // snapshots. A number that throws in between skips that save.
    presentation.HoldBackLists();
    for (const ObXmlNodePtr& snapshot : root->getChildren(Xml::Snapshot))
        CreateSnapshot(presentation, setup.GetId(), *snapshot);
    presentation.SaveMarkups().IgnoreFailure();
    return TAV_SUCCESS();
}

} // namespace Tav::OpxVistrel
