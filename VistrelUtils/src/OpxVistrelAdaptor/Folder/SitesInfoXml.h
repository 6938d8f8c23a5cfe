#pragma once

#include <CoreUtils/Status.h>

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tav::VistrelAdaptorUtils {

/// The names in SitesInfo.xml that are read back.
namespace SitesInfoXml {
inline constexpr const char* Map = "map";
inline constexpr const char* Name = "name";
inline constexpr const char* Image = "img";
inline constexpr const char* Source = "src";
inline constexpr const char* IsOverviewImage = "isOverviewImage";
inline constexpr const char* Area = "area";
inline constexpr const char* Destination = "href";
inline constexpr const char* Triangle = "triangle";
inline constexpr const char* Vertex = "vertex";
inline constexpr const char* Scan = "scan";
inline constexpr const char* Id = "id";
inline constexpr const char* X = "x";
inline constexpr const char* Y = "y";
} // namespace SitesInfoXml

/// The metadata entries of a project's site maps and their images that the file is made from.
namespace SitemapKey {
inline constexpr const char* IsMaster = "IsMaster";
inline constexpr const char* SetupPositions = "Setup2dPoses";

/// Followed by the hyperlink's number on its map: a tree of pixels by the index of their fence point.
inline constexpr const char* FencePixels = "Hyperlink";
} // namespace SitemapKey

/// A clickable part of a site map. Positions are pixels of the map's image.
struct SiteMapArea
{
    using Vertex = std::array<int32_t, 2>;
    using Triangle = std::array<Vertex, 3>;

    std::optional<std::string> destination;
    std::vector<Triangle> triangles;
};

struct SiteMapScan
{
    std::string id; ///< The uid in the setup's CubeMapMeta.xml.
    std::optional<std::array<double, 2>> position;
};

struct SiteMap
{
    std::string name;
    std::string imageFile;
    bool isOverviewImage = false;
    std::vector<SiteMapArea> areas;
    std::vector<SiteMapScan> scans;
};

/// Lists the site maps in the root of the viewer folder. The scans' positions get `positionDecimals` decimals.
Status WriteSitesInfoFile(const std::filesystem::path& folder, std::span<const SiteMap> maps, int positionDecimals);

} // namespace Tav::VistrelAdaptorUtils
