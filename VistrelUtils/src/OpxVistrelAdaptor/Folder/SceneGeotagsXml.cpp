#include "OpxVistrelAdaptor/Folder/SceneGeotagsXml.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/XmlFile.h"

namespace Tav::VistrelAdaptorUtils {

Status WriteSceneGeotagsFile(const std::filesystem::path& folder, std::span<const Scene> scenes)
{
    namespace Xml = SceneGeotagsXml;

    const ObXmlDocumentPtr document = createObXmlDocument("Scene_Geotags");
    const ObXmlNodePtr root = document->getRootNode();
    const ObXmlNodePtr mapping = root->appendElement("MappingInfo");
    mapping->appendElement("MaxScanRadius", "200");
    mapping->appendElement("MinContained", "32");

    for (const Scene& scene : scenes)
    {
        const ObXmlNodePtr list = root->appendElement(Xml::Scene, "", {{Xml::Name, scene.name}});
        for (const SceneGeotag& geotag : scene.geotags)
        {
            const ObXmlNodePtr element = list->appendElement(Xml::Geotag);
            if (geotag.name)
                element->setAttribute(Xml::Name, *geotag.name);
            if (geotag.tag)
                element->setAttribute(Xml::Tag, *geotag.tag);
            if (geotag.distance)
                element->setAttribute("Distance", FixedText(*geotag.distance));
        }
    }
    return WriteXmlFile(*document, folder / FileName::SceneGeotags);
}

} // namespace Tav::VistrelAdaptorUtils
