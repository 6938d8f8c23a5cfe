#pragma once

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"

#include <CoreUtils/Status.h>

#include <filesystem>
#include <map>

namespace Tav::VistrelAdaptorUtils {

/// The names in CubeMapLod.xml.
namespace CubemapLodXml {
inline constexpr const char* LevelList = "ox:Cubemaps2";
inline constexpr const char* Level = "level";
inline constexpr const char* Resolution = "resolution";

/// The element that lists one level of a layer: "ox:Cube" for the camera, and such as "ox:hdr" for the others.
std::string LayerElement(std::string_view layer);

/// Such as "ox:Left".
std::string FaceElement(int32_t faceIndex);
} // namespace CubemapLodXml

/// The elements of a camera level that name the point files, by face file.
inline constexpr std::array<const char*, FaceCount> DepthFaceElementNames{
    "ox:DepthLeft", "ox:DepthFront", "ox:DepthRight", "ox:DepthBack", "ox:DepthTop", "ox:DepthBottom"};

/// The full face size of each layer in a setup's folder. The hue images go with the scan intensity.
using LayerFaceSizes = std::map<std::string, int32_t>;

/// Writes the index of a setup's face files. `path` is that of the file itself.
Status WriteCubemapLodFile(const std::filesystem::path& path, const LayerFaceSizes& faceSizes);

} // namespace Tav::VistrelAdaptorUtils
