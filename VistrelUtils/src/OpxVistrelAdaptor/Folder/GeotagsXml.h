#pragma once

#include <CoreUtils/Status.h>

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace Tav::VistrelAdaptorUtils {

/// The names in GeoTags.xml that are read back.
namespace GeotagsXml {
inline constexpr const char* Geotag = "GeoTag";
inline constexpr const char* Name = "Name";
inline constexpr const char* Category = "Category";
inline constexpr const char* Label = "Label";
inline constexpr const char* Tag = "Tag";
inline constexpr const char* Link = "Link";
inline constexpr const char* Volume = "Volume";
inline constexpr const char* Center = "Center";
inline constexpr std::array<const char*, 3> Axes{"X", "Y", "Z"};
} // namespace GeotagsXml

/// The metadata entries of a project's geotags and assets that the file is made from.
namespace GeotagKey {
inline constexpr const char* Category = "Category";
inline constexpr const char* Label = "Label";
inline constexpr const char* LinkRef = "LinkRef";
inline constexpr const char* TagIndex = "TagIndex";
inline constexpr const char* AssetUrl = "OriginalUrl";
} // namespace GeotagKey

/// What is absent is left out of the file.
struct GeotagEntry
{
    std::string name;
    std::optional<std::string> category;
    std::optional<std::string> label;
    std::optional<std::string> tag;
    std::optional<std::string> link;
    std::optional<std::array<double, 3>> center;
};

/// The viewer knows two arrangements of a geotag.
enum class GeotagLayout
{
    Project, ///< The tag is an element, and the link precedes the volume.
    Package  ///< The tag is an attribute, and the link follows the volume.
};

/// Writes GeoTags.xml into the root of the viewer folder.
Status WriteGeotagsFile(const std::filesystem::path& folder, std::span<const GeotagEntry> geotags, GeotagLayout layout);

/// Creates the folder of the geotags' attachments in the root of the viewer folder, unless it is there.
Status CreateSharedDataFolder(const std::filesystem::path& folder);

/// The link to a file in that folder, as seen from a setup's folder.
std::string GetSharedDataLink(std::string_view fileName);

} // namespace Tav::VistrelAdaptorUtils
