/*
 * Builds the snapshot document of one setup in memory and writes it once it is complete.
 * WriteSnapshotsFile goes through the snapshots of all presentations and passes on those of the
 * wanted setup; AppendSnapshot adds the view of each and then its markups. The elements stand in
 * the file in the order of the append calls. If there are presentations but none has a snapshot of
 * this setup, a file with only the root element is written.
 */
#include "OpxVistrelAdaptor/Extraction/Snapshots.h"

#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/Poses.h"
#include "OpxVistrelAdaptor/Folder/SnapshotsXml.h"
#include "OpxVistrelAdaptor/Folder/XmlFile.h"

#include <CoreUtils/Print.h>

namespace Tav::OpxVistrel {
namespace {

namespace Xml = SnapshotsXml;
using namespace ProjHier::Markups;
using namespace VistrelAdaptorUtils;

// A list without points gets no element at all, rather than an empty one. Shape points have two
// coordinates and measure points three, and both use the same point element and axis names.
void AppendPoints(const ObXmlNodePtr& element, const Markup& markup)
{
    if (const uint64_t count = markup.GetShapePointCount())
    {
        const ObXmlNodePtr list = element->appendElement(Xml::ShapePoints);
        for (uint64_t i = 0; i < count; ++i)
        {
            const auto [x, y] = *markup.GetShapePoint(i);
            AppendCoordinates(list->appendElement(Xml::Point), Xml::Axes, std::array<double, 2>{x, y});
        }
    }
    if (const uint64_t count = markup.GetMeasurePointCount())
    {
        const ObXmlNodePtr list = element->appendElement(Xml::MeasurePoints);
        for (uint64_t i = 0; i < count; ++i)
        {
            const auto [x, y, z] = *markup.GetMeasurePoint(i);
            AppendCoordinates(list->appendElement(Xml::Point), Xml::Axes, Vector3{x, y, z});
        }
    }
}

void AppendMarkup(const ObXmlNodePtr& marks, const Markup& markup)
{
    const int32_t shapeType = markup.GetShapeType();
    // The text of the shape type serves twice, as the name of the element and as the content of
    // its type child.
    const ObXmlNodePtr element = marks->appendElement(MarkupKindToText(shapeType));
    // Numbers are written in decimal, colours included: a pen colour of 0xFF becomes "255".
    const auto appendNumber = [&](const char* name, uint64_t value) {
        element->appendElement(name, std::to_string(value));
    };

    element->appendElement(Xml::Type, MarkupKindToText(shapeType));
    appendNumber(Xml::Created, markup.GetCreatedTime());
    appendNumber(Xml::Modified, markup.GetModifiedTime());
    appendNumber(Xml::PenColor, markup.GetPenColor());
    appendNumber(Xml::FillColor, markup.GetFillColor());
    element->appendElement(Xml::Font, markup.GetFontFamily().View());
    appendNumber(Xml::FontSize, markup.GetFontSize());
    appendNumber(Xml::LineWidth, markup.GetLineWidth());
    appendNumber(Xml::LineEndings, markup.GetLineEndings());
    element->appendElement(Xml::Label, markup.GetLabelText().View());
    element->appendElement(Xml::UnitsOfMeasure, DistanceUnitToText(markup.GetUnitsOfMeasure(), shapeType));
    AppendPoints(element, markup);
}

// A direction has no place, so only the rotation of the user transform is undone, with a zero
// position. Negating x, y and z inverts a unit quaternion. If the user's axes are turned by 90
// degrees about Z, a look along (1, 0, 0) becomes (0, -1, 0).
Vector3 LookInUserAxes(const Snapshot& snapshot, const ProjHier::Pose& userTransform)
{
    Pnt3Dbl look;
    snapshot.GetLook(look).IgnoreFailure();
    const Vector3 direction{look.x, look.y, look.z};
    // Skipping the matrix keeps the stored numbers exactly as they are.
    if (IsIdentityPose(userTransform))
        return direction;
    const auto [x, y, z, w] = userTransform.Rotation;
    return TransformPoint(PoseToMatrix({{}, {-x, -y, -z, w}}), direction);
}

Status AppendSnapshot(const ObXmlNodePtr& root, Snapshot& snapshot, const ProjHier::Pose& userTransform)
{
    const ObXmlNodePtr element = root->appendElement(Xml::Snapshot);
    element->appendElement(Xml::Name, snapshot.GetName().View());
    element->appendElement(Xml::FieldOfView, FixedText(snapshot.GetFov()));
    element->appendElement(Xml::Layer, snapshot.GetLayer().View());
    AppendCoordinates(element->appendElement(Xml::ViewVector), Xml::Axes, LookInUserAxes(snapshot, userTransform));
    const ObXmlNodePtr marks = element->appendElement(Xml::Marks);

    const uint64_t count = snapshot.GetMarkupCount();
    // By now the snapshot's element is in the document with an empty list of marks, and it stays
    // there if SkipUnlessDamaged lets the failure pass.
    if (const Status loaded = snapshot.LoadMarkups(); !loaded.IsOk())
        return SkipUnlessDamaged(loaded);
    // A markup that cannot be fetched is left out, and the ones after it are still written.
    for (uint64_t i = 0; i < count; ++i)
        if (Markup markup; snapshot.GetMarkupAtIndex(i, markup).IsOk())
            AppendMarkup(marks, markup);
    return TAV_SUCCESS();
}

} // namespace

Status WriteSnapshotsFile(const std::filesystem::path& setupFolder, const MarkupBinder& binder, uint64_t setupId,
                          const ProjHier::Pose& userTransform)
{
    // Having no usable binder is printed but does not fail the extraction.
    if (!binder.IsValid())
    {
        Print("Invalid MarkupBinder");
        return TAV_SUCCESS();
    }
    if (binder.GetPresentationCount() == 0)
        return TAV_SUCCESS();

    const ObXmlDocumentPtr document = createObXmlDocument(Xml::Root);
    for (uint64_t p = 0; p < binder.GetPresentationCount(); ++p)
    {
        Presentation presentation;
        binder.GetPresentationAtIndex(p, presentation);
        for (uint64_t s = 0; s < presentation.GetSnapshotCount(); ++s)
        {
            Snapshot snapshot;
            presentation.GetSnapshotAtIndex(s, snapshot).IgnoreFailure();
            // The status of the fetch above is ignored, so IsValid is what keeps out a snapshot
            // that was not obtained.
            if (snapshot.IsValid() && snapshot.GetSetupId() == setupId)
                TAV_TRY(AppendSnapshot(document->getRootNode(), snapshot, userTransform));
        }
    }
    return WriteXmlFile(*document, setupFolder / FileName::Snapshots);
}

} // namespace Tav::OpxVistrel
