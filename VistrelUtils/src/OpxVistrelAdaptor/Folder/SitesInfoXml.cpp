#include "OpxVistrelAdaptor/Folder/SitesInfoXml.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/XmlFile.h"

namespace Tav::VistrelAdaptorUtils {
namespace {

namespace Xml = SitesInfoXml;

void AppendArea(const ObXmlNodePtr& map, const SiteMapArea& area)
{
    const ObXmlNodePtr element = map->appendElement(Xml::Area);
    if (area.destination)
        element->setAttribute(Xml::Destination, *area.destination);
    for (const SiteMapArea::Triangle& vertices : area.triangles)
    {
        const ObXmlNodePtr triangle = element->appendElement(Xml::Triangle);
        for (const auto& [x, y] : vertices)
            triangle->appendElement(Xml::Vertex, "", {{Xml::X, std::to_string(x)}, {Xml::Y, std::to_string(y)}});
    }
}

void AppendScan(const ObXmlNodePtr& map, const SiteMapScan& scan, int decimals)
{
    const ObXmlNodePtr element = map->appendElement(Xml::Scan, "", {{Xml::Id, scan.id}});
    if (!scan.position)
        return;
    element->setAttribute(Xml::X, FixedText((*scan.position)[0], decimals));
    element->setAttribute(Xml::Y, FixedText((*scan.position)[1], decimals));
    element->setAttribute("size", "8");
}

} // namespace

Status WriteSitesInfoFile(const std::filesystem::path& folder, std::span<const SiteMap> maps, int positionDecimals)
{
    const ObXmlDocumentPtr document = createObXmlDocument("maps");
    for (const SiteMap& map : maps)
    {
        const ObXmlNodePtr element = document->getRootNode()->appendElement(Xml::Map, "", {{Xml::Name, map.name}});
        element->appendElement(
            Xml::Image, "",
            {{Xml::Source, map.imageFile}, {Xml::IsOverviewImage, map.isOverviewImage ? "true" : "false"}});
        for (const SiteMapArea& area : map.areas)
            AppendArea(element, area);
        for (const SiteMapScan& scan : map.scans)
            AppendScan(element, scan, positionDecimals);
    }
    return WriteXmlFile(*document, folder / FileName::SitesInfo);
}

} // namespace Tav::VistrelAdaptorUtils
