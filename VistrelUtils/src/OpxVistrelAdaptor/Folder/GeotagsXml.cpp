/*
 * Writes the geotags of a viewer folder as one XML file, and provides the folder and links for
 * their assets. The document starts with a fixed coordinate system, followed by the geotags in the
 * order given. `GeotagLayout` decides where an entry's tag and link go.
 */
#include "OpxVistrelAdaptor/Folder/GeotagsXml.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/XmlFile.h"

#include <ProjectHierarchy/Pose.h>

namespace Tav::VistrelAdaptorUtils {
namespace {

namespace Xml = GeotagsXml;

/// Always the identity, since the geotags are written in the user's coordinates already.
void AppendCoordinateSystem(const ObXmlNodePtr& root)
{
    constexpr ProjHier::Pose Identity;
    const auto [x, y, z, w] = Identity.Rotation;

    const ObXmlNodePtr system = root->appendElement("UCS");
    const ObXmlNodePtr rotation = system->appendElement("Rotation");
    // The rotation is a quaternion split in two: x, y and z go under "UVW" and w under "Scale", so
    // the identity reads 0, 0, 0 and 1.
    AppendCoordinates(rotation->appendElement("UVW"), Xml::Axes, std::array{x, y, z});
    rotation->appendElement("Scale", FixedText(w));
    AppendCoordinates(system->appendElement("Translation"), Xml::Axes, Identity.Position);
}

void AppendIfPresent(const ObXmlNodePtr& parent, const char* name, const std::optional<std::string>& text)
{
    // An absent text writes no element, while an empty one that is present still does.
    if (text)
        parent->appendElement(name, *text);
}

void AppendGeotag(const ObXmlNodePtr& root, const GeotagEntry& geotag, GeotagLayout layout)
{
    const ObXmlNodePtr element = root->appendElement(Xml::Geotag);
    element->appendElement(Xml::Name, geotag.name);
    AppendIfPresent(element, Xml::Category, geotag.category);
    AppendIfPresent(element, Xml::Label, geotag.label);
    if (layout == GeotagLayout::Project)
    {
        AppendIfPresent(element, Xml::Tag, geotag.tag);
        AppendIfPresent(element, Xml::Link, geotag.link);
    }
    if (geotag.center)
    {
        const ObXmlNodePtr volume = element->appendElement(Xml::Volume);
        volume->appendElement("Type", "Sphere");
        AppendCoordinates(volume->appendElement(Xml::Center), Xml::Axes, *geotag.center);
        volume->appendElement("Diameter", FixedText(0.5));
    }
    // The order of elements differs by layout: a project has tag and link before the volume, a
    // package has the link after it and the tag as an attribute.
    if (layout == GeotagLayout::Package)
    {
        if (geotag.tag)
            element->setAttribute(Xml::Tag, *geotag.tag);
        AppendIfPresent(element, Xml::Link, geotag.link);
    }
}

} // namespace

Status WriteGeotagsFile(const std::filesystem::path& folder, std::span<const GeotagEntry> geotags, GeotagLayout layout)
{
    const ObXmlDocumentPtr document = createObXmlDocument("Geotags");
    const ObXmlNodePtr root = document->getRootNode();
    AppendCoordinateSystem(root);
    for (const GeotagEntry& geotag : geotags)
        AppendGeotag(root, geotag, layout);
    return WriteXmlFile(*document, folder / FileName::Geotags);
}

Status CreateSharedDataFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // A folder that already exists sets no error, so repeated calls succeed. The parent must
    // exist, as just one level is created.
    std::filesystem::create_directory(folder / FileName::SharedData, error);
    return error ? TAV_FAILURE("Failed to create folder for geotag assets") : TAV_SUCCESS();
}

std::string GetSharedDataLink(std::string_view fileName)
{
    // The link climbs one level, so it resolves from a folder directly below the root: "a.pdf"
    // becomes "../SharedData/a.pdf".
    return std::string("../") + FileName::SharedData + '/' + std::string(fileName);
}

} // namespace Tav::VistrelAdaptorUtils
