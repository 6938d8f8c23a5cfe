#include "OpxVistrelAdaptor/Creation/Sitemaps.h"

#include "OpxVistrelAdaptor/Creation/Numbers.h"
#include "OpxVistrelAdaptor/Creation/ReadPicture.h"
#include "OpxVistrelAdaptor/Folder/SitesInfoXml.h"
#include "OpxVistrelAdaptor/Folder/SplitStream.h"
#include "OpxVistrelAdaptor/Folder/WriteFailure.h"

#include <ImageIO/Writer.h>
#include <InternalUtils/AssetType.h>
#include <ProjectHierarchy/Asset.h>
#include <ProjectHierarchy/Sitemap.h>

#include <sstream>

namespace Tav::OpxVistrel {
namespace {

using namespace ProjHier;
using namespace VistrelAdaptorUtils;
namespace Xml = SitesInfoXml;

constexpr const char* DefaultImage = "SiteMap.png";
constexpr const char* SetupIdsKey = "ZkIdSetupIdMap";
constexpr std::array<float, 3> HyperlinkColour{0.9f, 0.5f, 0.1f};

// The image maps of SiteMap.htm mark a setup by an area with these two attributes.
constexpr const char* AreaTitle = "title";
constexpr const char* AreaCoordinates = "coords";

std::optional<std::array<double, 2>> ReadPosition(const ObXmlNode& element)
{
    std::vector<std::string> parts;
    std::istringstream coordinates(element.getAttribute(AreaCoordinates));
    SplitStream(coordinates, ',', parts);
    if (parts.empty())
    {
        parts = {element.getAttribute(Xml::X), element.getAttribute(Xml::Y)};
        if (parts[0].empty() && parts[1].empty())
            return std::nullopt;
    }
    return std::array{LeadingNumber<double>(parts[0]), LeadingNumber<double>(parts.at(1))};
}

/// A name is a path to a property tree, and one of thousands of levels would overflow the stack.
bool IsUsableAsKey(const std::string& name)
{
    return std::count(name.begin(), name.end(), '/') < PropertyContainer::MaxDepth / 2;
}

/// Notes where the setups stand on the map: under their resource ids, or their names where the map knows no more.
void UpdateSetup2dPosesMetadata(const CreatedSetups& setups, const ObXmlNode& map, PropertyContainer& metadata)
{
    PropertyContainer positions, ids;
    for (const ObXmlNodePtr& element : map.getChildren(map.getChild(Xml::Scan) ? Xml::Scan : Xml::Area))
    {
        std::string key = element->getAttribute(Xml::Id);
        if (key.empty())
            key = element->getAttribute(AreaTitle);
        const auto position = key.empty() ? std::nullopt : ReadPosition(*element);
        if (!position)
            continue;

        const auto note = [&](const std::string& entry, uint64_t setupId) {
            positions.Set(entry, *position);
            ids.Set(entry, setupId);
        };
        if (setups.SetupIdsByUid.contains(key))
            note(setups.ResourceIdsByUid.at(key), setups.SetupIdsByUid.at(key));
        else if (setups.SetupIdsByName.contains(key) && IsUsableAsKey(key))
            note(key, setups.SetupIdsByName.at(key).front());
    }
    metadata.SetPropertyContainer(SitemapKey::SetupPositions, std::move(positions));
    metadata.SetPropertyContainer(SetupIdsKey, std::move(ids));
}

/// An extracted image still carries what its former project stored in it. Hyperlinks and their fence points get new
/// numbers here, so the pixels that it lists under the old ones would end up at the wrong corners.
void RemoveFormerEntries(PropertyContainer& metadata)
{
    std::vector<std::string> names{SitemapKey::SetupPositions, SetupIdsKey};
    for (const auto& entry : metadata)
        if (std::string_view(entry.GetName()).starts_with(SitemapKey::FencePixels))
            names.push_back(entry.GetName());
    for (const std::string& name : names)
        metadata.Remove(name);
}

/// Leaves `assetId` alone when the file cannot be opened.
Status CreateImageAsset(const InputFolder& folder, const std::string& fileName, const CreatedSetups& setups,
                        const Project& project, const ObXmlNode& map, uint64_t& assetId)
{
    const DataAccessHandle source = folder.Open(fileName);
    if (!source.IsValid())
        return TAV_SUCCESS();

    AssetRec asset{.AssetName = fileName,
                   .AssetType = InternalUtils::AssetTypeToString(InternalUtils::AssetType::Image)};
    TAV_TRY(Asset::Create(project, asset));
    assetId = asset.AssetId;

    Matrix image;
    TAV_TRY(ReadPicture(source, image));
    RemoveFormerEntries(image.GetMetadata());
    UpdateSetup2dPosesMetadata(setups, map, image.GetMetadata());

    PropertyContainer options;
    options.Set(ImageIO::Option::ImageType, ImageIO::ImageType::Png);
    options.Set(ImageIO::Option::PixelType, ImageIO::PixelType::Rgb);
    options.Set(ImageIO::Option::TypeInfo, image.GetTypeSpec().GetKind());
    options.Set(ImageIO::Option::Quality, int32_t{90});
    options.Set(SitemapKey::IsMaster, !map.getChild(Xml::Scan) && map.getChild(Xml::Area));

    DataAccessHandle target;
    TAV_TRY(Asset::GetAccessHandle(project, assetId, target, "wb"));
    if (const Status written = ImageIO::Writer::Write(options, image, target); !written.IsOk())
        return TAV_FAILURE(WriteFailureText(fileName + " into the project", written.GetMessage()));
    return TAV_SUCCESS();
}

std::map<uint64_t, Pose> FindShownSetups(const ObXmlNode& map, const CreatedSetups& setups, bool isOnlyMap)
{
    if (isOnlyMap && !map.getChild(Xml::Scan))
        return setups.SetupPosesById;

    std::map<uint64_t, Pose> shown;
    for (const ObXmlNodePtr& scan : map.getChildren(Xml::Scan))
        if (const auto id = setups.SetupIdsByUid.find(scan->getAttribute(Xml::Id)); id != setups.SetupIdsByUid.end())
            shown.emplace(id->second, setups.SetupPosesById.at(id->second));
    return shown;
}

/// Triangles that meet share their fence points.
void ReadFence(const ObXmlNode& area, SitemapHyperlinkRec& hyperlink)
{
    std::map<SiteMapArea::Vertex, uint32_t> indices;
    for (const ObXmlNodePtr& triangle : area.getChildren(Xml::Triangle))
    {
        for (const ObXmlNodePtr& element : triangle->getChildren(Xml::Vertex))
        {
            const auto along = [&](const char* axis) {
                return static_cast<int32_t>(element->getAttributeAsUInt(axis));
            };
            const SiteMapArea::Vertex vertex{along(Xml::X), along(Xml::Y)};
            const auto [entry, isNew] = indices.emplace(vertex, static_cast<uint32_t>(indices.size()));
            if (isNew)
                hyperlink.FencePoints.push_back({static_cast<float>(vertex[0]), static_cast<float>(vertex[1])});
            hyperlink.FenceTriangleIndices.push_back(entry->second);
        }
    }
}

void CreateHyperlinks(const Project& project, const ObXmlNode& map, const std::map<std::string, uint64_t>& sitemapIds)
{
    const std::string name = map.getAttribute(Xml::Name);
    if (name.empty())
        return;
    for (const ObXmlNodePtr& area : map.getChildren(Xml::Area))
    {
        const auto destination = sitemapIds.find(area->getAttribute(Xml::Destination));
        SitemapHyperlinkRec hyperlink{.SourceSitemapId = sitemapIds.at(name),
                                      .DestinationSitemapId = destination == sitemapIds.end() ? 0 : destination->second,
                                      .SitemapHyperlinkColor = HyperlinkColour};
        ReadFence(*area, hyperlink);
        Sitemap::AddSitemapHyperlink(project, hyperlink).IgnoreFailure(); // One that leads nowhere is refused.
    }
}

} // namespace

Status CreateSitemapsAndHyperlinks(const InputFolder& folder, const CreatedSetups& setups, const Project& project,
                                   const std::vector<ObXmlNodePtr>& maps)
{
    if (!project.IsValid())
        return TAV_FAILURE("Invalid Project");

    std::map<std::string, uint64_t> sitemapIds;
    for (size_t i = 0; i < maps.size(); ++i)
    {
        const ObXmlNode& map = *maps[i];
        SitemapRec sitemap{.SitemapSetupRefs = FindShownSetups(map, setups, maps.size() == 1),
                           .SitemapName = map.getAttribute(Xml::Name)};
        if (sitemap.SitemapName.empty())
            sitemap.SitemapName = "SiteMap" + std::to_string(i + 1);

        const ObXmlNodePtr image = map.getChild(Xml::Image);
        const std::string source = image ? image->getAttribute(Xml::Source) : "";
        TAV_TRY(CreateImageAsset(folder, source.empty() ? DefaultImage : source, setups, project, map,
                                 sitemap.SitemapAcceptanceImageId));
        if (image && image->getAttributeAsBool(Xml::IsOverviewImage))
            sitemap.SitemapOverviewImageId = sitemap.SitemapAcceptanceImageId;

        TAV_TRY(Sitemap::Create(project, sitemap));
        sitemapIds.emplace(sitemap.SitemapName, sitemap.SitemapId);
    }

    if (maps.size() > 1)
        for (const ObXmlNodePtr& map : maps)
            CreateHyperlinks(project, *map, sitemapIds);
    return TAV_SUCCESS();
}

} // namespace Tav::OpxVistrel
