#pragma once

#include <CoreUtils/Status.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tav::VistrelAdaptorUtils {

/// The names in SceneGeoTags.xml that are read back.
namespace SceneGeotagsXml {
inline constexpr const char* Scene = "Scene";
inline constexpr const char* Geotag = "Geotag";
inline constexpr const char* Name = "Name";
inline constexpr const char* Tag = "Tag";
} // namespace SceneGeotagsXml

/// What is absent is left out of the file.
struct SceneGeotag
{
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<double> distance;
};

/// A setup, by its name, and the geotags that are visible from it.
struct Scene
{
    std::string name;
    std::vector<SceneGeotag> geotags;
};

/// Writes SceneGeoTags.xml into the root of the viewer folder.
Status WriteSceneGeotagsFile(const std::filesystem::path& folder, std::span<const Scene> scenes);

} // namespace Tav::VistrelAdaptorUtils
