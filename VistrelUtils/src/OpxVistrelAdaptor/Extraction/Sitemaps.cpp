/*
 * Writes the project's site maps into the root folder: an image for each map that has one, then
 * one XML file with the located setups and one with the maps. The image of a map comes first,
 * because its metadata may hold the pixel positions of the fence areas and setups that are built
 * next. New scan ids are handed out through `scanIds` on the way. A project without site maps is a
 * failure.
 */
#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"
#include "OpxVistrelAdaptor/Folder/FaceImages.h"
#include "OpxVistrelAdaptor/Folder/SWLocationXml.h"
#include "OpxVistrelAdaptor/Folder/SitesInfoXml.h"

#include <CoreUtils/Print.h>
#include <ImageIO/Reader.h>
#include <InternalUtils/TextUtils.h>
#include <ProjectHierarchy/Sitemap.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <set>

namespace Tav::OpxVistrel {
namespace {

using namespace ProjHier;
using namespace VistrelAdaptorUtils;
using Sitemaps = std::map<uint64_t, SitemapRec>;

constexpr int PositionDecimals = 3;

/// The viewer opens the first map, so the master leads.
std::vector<const SitemapRec*> InViewerOrder(const Sitemaps& sitemaps)
{
    std::vector<const SitemapRec*> ordered;
    for (const auto& [id, sitemap] : sitemaps)
        ordered.push_back(&sitemap);
    const auto master = std::find_if(ordered.begin(), ordered.end(), [](const SitemapRec* sitemap) {
        return sitemap->SitemapMetadata.GetOr(SitemapKey::IsMaster, false);
    });
    // Moves the master to the front and shifts the maps before it back by one, keeping their
    // order: 1, 2, 3 with master 3 becomes 3, 1, 2.
    if (master != ordered.end())
        std::rotate(ordered.begin(), master, master + 1);
    return ordered;
}

/// Leaves `image` empty when the asset has no content, or none that decodes.
Status ReadMapImage(const Project& project, uint64_t assetId, Matrix& image)
{
    DataAccessHandle source;
    TAV_TRY(SkipIfAbsent(Asset::GetAccessHandle(project, assetId, source, "rb")));
    if (!source.IsValid())
        return TAV_SUCCESS();

    ImageIO::Reader reader;
    TAV_TRY(reader.Open(source));
    PropertyContainer options;
    options.Set(ImageIO::Option::PixelType, ImageIO::PixelType::Rgb);
    // A picture that does not decode is dropped and does not stop the extraction, while a failure
    // to open the reader is returned. Clearing the image matters because the caller tests it with
    // IsEmpty.
    if (!reader.Read(options, image).IsOk())
        image = {};
    return TAV_SUCCESS();
}

/// Writes the overview image, or else the acceptance image, and gives the metadata that is stored in it.
Status WriteMapImage(const Project& project, const AssetTable& assets, const SitemapRec& sitemap,
                     const std::filesystem::path& folder, SiteMap& map, PropertyContainer& imageMetadata)
{
    map.imageFile = InternalUtils::GenerateUuidString() + ".png";
    map.isOverviewImage = assets.contains(sitemap.SitemapOverviewImageId);
    if (!map.isOverviewImage)
        Print("asset with mOverviewImageId = %" PRId64 " not found\n",
              static_cast<int64_t>(sitemap.SitemapOverviewImageId));

    const uint64_t assetId = map.isOverviewImage ? sitemap.SitemapOverviewImageId : sitemap.SitemapAcceptanceImageId;
    Matrix image;
    // The acceptance image may be absent from the table as well. The image then stays empty, no
    // file is written and `imageMetadata` is left as it was, so the areas fall back on their fence
    // points.
    if (assets.contains(assetId))
        TAV_TRY(ReadMapImage(project, assetId, image));
    if (image.IsEmpty())
        return TAV_SUCCESS();

    imageMetadata = image.GetMetadata();
    return WriteImageFile(image, folder / map.imageFile, ImageFileType::Png);
}

/// The pixel that the image stores for a fence point, or else the fence point itself.
bool FindVertex(const PropertyContainer& pixels, const SitemapHyperlinkRec& hyperlink, uint32_t index,
                SiteMapArea::Vertex& vertex)
{
    // The stored pixels are keyed by the decimal index, so vertex 4 is looked up as "4".
    if (pixels.Get(std::to_string(index), vertex).IsOk())
        return true;
    if (index >= hyperlink.FencePoints.size())
        return false;

    const auto [x, y] = hyperlink.FencePoints[index];
    // Converting a float outside the range of int32_t is undefined, so the limit is tested first.
    // The largest float below 2^31 is 2147483520, which still fits after rounding. NaN fails the
    // comparison and is rejected too.
    const auto fitsInt32 = [](float coordinate) { return std::abs(coordinate) < 0x1p31f; };
    if (!fitsInt32(x) || !fitsInt32(y))
        return false;
    // Halves are rounded away from zero: 10.5 gives 11 and -2.5 gives -3.
    vertex = {static_cast<int32_t>(std::round(x)), static_cast<int32_t>(std::round(y))};
    return true;
}

/// A triangle with a corner that is known nowhere is left out.
SiteMapArea MakeArea(const SitemapHyperlinkRec& hyperlink, const PropertyContainer& pixels, const Sitemaps& sitemaps)
{
    SiteMapArea area;
    // A link to a map that is not in the project keeps its area, with the destination left at its
    // default.
    if (const auto destination = sitemaps.find(hyperlink.DestinationSitemapId); destination != sitemaps.end())
        area.destination = destination->second.SitemapName;

    const std::vector<uint32_t>& indices = hyperlink.FenceTriangleIndices;
    // Each triangle takes three indices, and one or two left over at the end are ignored: seven
    // indices give triangles at 0 and 3. Adding to `first` instead of subtracting from the size
    // avoids wrapping below zero for short lists.
    for (size_t first = 0; first + 3 <= indices.size(); first += 3)
    {
        SiteMapArea::Triangle triangle{};
        const auto find = [&](size_t corner) {
            return FindVertex(pixels, hyperlink, indices[first + corner], triangle[corner]);
        };
        if (find(0) && find(1) && find(2))
            area.triangles.push_back(triangle);
    }
    return area;
}

SiteMapScan MakeScan(const Setup& setup, const PropertyContainer& imageMetadata)
{
    SiteMapScan scan{.id = InternalUtils::GenerateUuidString()};
    if (const PropertyContainer* positions = imageMetadata.FindPropertyContainer(SitemapKey::SetupPositions))
    {
        // Positions are looked up by setup name, and by resource id when the name has no entry. If
        // neither is there, the scan has no position.
        const std::string key = positions->Has(setup.GetName()) ? setup.GetName().str() : setup.GetObjectResourceId();
        if (std::array<double, 2> position{}; positions->Get(key, position).IsOk())
            scan.position = position;
    }
    return scan;
}

/// Faces that are in the project's axes already must not be turned again by the viewer.
std::vector<FolderSetup> LocateSetups(const ProjectSetups& setups, const std::set<std::string>& names)
{
    std::vector<FolderSetup> located;
    for (size_t i = 0; i < setups.inFolder.size(); ++i)
    {
        // Matching is by name, so setups that share a name with a shown one are kept as well.
        if (!names.contains(setups.inFolder[i].name))
            continue;
        located.push_back(setups.inFolder[i]);
        // The same index is used for both lists, which relies on their being filled in step.
        // Without the flag the faces count as being in the project's axes.
        if (!setups.metadata[i].GetOr(MetadataKey::PanosAreInSetupFrame, false))
            located.back().pose.Rotation = NoRotation;
    }
    return located;
}

} // namespace

Status VornaProjectFileVistrelAdaptor::Impl::WriteSitemapsFolderContents(const Project& project,
                                                                         const AssetTable& assets,
                                                                         const ProjectSetups& setups,
                                                                         ScanIdTable& scanIds) const
{
    Sitemaps sitemaps;
    TAV_TRY(Sitemap::GetSitemaps(project, sitemaps));
    if (sitemaps.empty())
        return TAV_FAILURE("No sitemaps were found in the Opx file");
    std::vector<SitemapHyperlinkRec> hyperlinks;
    // Links are optional: a failure that SkipUnlessDamaged lets pass does not stop the maps from
    // being written.
    TAV_TRY(SkipUnlessDamaged(Sitemap::GetSitemapHyperlinks(project, hyperlinks)));

    // Points into `setups.handles`, which must not change while the table is in use.
    std::map<uint64_t, const Setup*> setupTable;
    for (const Setup& setup : setups.handles)
        setupTable.emplace(setup.GetId(), &setup);

    std::vector<SiteMap> maps;
    std::set<std::string> shownNames;
    for (const SitemapRec* sitemap : InViewerOrder(sitemaps))
    {
        SiteMap& map = maps.emplace_back(SiteMap{.name = sitemap->SitemapName});
        PropertyContainer imageMetadata;
        TAV_TRY(WriteMapImage(project, assets, *sitemap, Root(), map, imageMetadata));

        for (const SitemapHyperlinkRec& hyperlink : hyperlinks)
        {
            if (hyperlink.SourceSitemapId != sitemap->SitemapId)
                continue;
            PropertyContainer pixels;
            // The number in the key counts only the links that start from this map, so its third
            // link reads suffix 2 wherever it stands in the whole list. It has to be taken before
            // the area is added. Without such an entry `pixels` stays empty and the fence points
            // are used.
            imageMetadata.GetPropertyContainer(SitemapKey::FencePixels + std::to_string(map.areas.size()), pixels);
            map.areas.push_back(MakeArea(hyperlink, pixels, sitemaps));
        }

        for (const auto& [setupId, pose] : sitemap->SitemapSetupRefs)
        {
            // Each setup that a site map refers to has to be among the handles, as at() throws
            // std::out_of_range otherwise.
            const Setup& setup = *setupTable.at(setupId);
            map.scans.push_back(MakeScan(setup, imageMetadata));
            // A setup that is shown on several maps gets a new id on each, but emplace keeps the
            // first one. The table thus holds the id from the earliest map in viewer order, the
            // master if the setup is on it.
            scanIds.emplace(setupId, map.scans.back().id);
            shownNames.insert(setup.GetName().str());
        }
    }

    // Has to wait for the loop to end, when the names from all the maps are known.
    TAV_TRY(WriteSWLocationFile(Root(), LocateSetups(setups, shownNames)));
    return WriteSitesInfoFile(Root(), maps, PositionDecimals);
}

} // namespace Tav::OpxVistrel
