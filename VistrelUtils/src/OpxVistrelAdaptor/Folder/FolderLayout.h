#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tav::VistrelAdaptorUtils {

/// The fixed names in a viewer folder.
namespace FileName {
// In the root.
inline constexpr const char* SitesInfo = "SitesInfo.xml";
inline constexpr const char* SWLocation = "SWLocation.xml";
inline constexpr const char* Geotags = "GeoTags.xml";
inline constexpr const char* SceneGeotags = "SceneGeoTags.xml";
inline constexpr const char* SharedData = "SharedData";

// In a setup's folder.
inline constexpr const char* CubemapLod = "CubeMapLod.xml";
inline constexpr const char* CubemapMeta = "CubeMapMeta.xml";
inline constexpr const char* Snapshots = "SnapShots.xml";
inline constexpr const char* Viewer = "Vistrel.xml";
} // namespace FileName

/// The layers of a panorama, as project files and face file names spell them.
namespace Layer {
inline constexpr const char* Camera = "camera";
inline constexpr const char* Hdr = "hdr";
inline constexpr const char* Ir = "ir";
inline constexpr const char* DisplayIr = "displayir";
inline constexpr const char* ScanIntensity = "scanintensity";
inline constexpr const char* IntensityHue = "intensityhue";
inline constexpr const char* ScanDepth = "scandepth";
inline constexpr const char* DepthMask = "depthmask";
inline constexpr const char* Range = "range";
inline constexpr const char* Validity = "validity";
} // namespace Layer

inline constexpr int32_t FaceCount = 6;

/// By the number in a face's file name. The faces look along -X, +Y, +X, -Y, +Z and -Z.
inline constexpr std::array<const char*, FaceCount> CubeFaceNames{"Left", "Front", "Right", "Back", "Top", "Bottom"};

/// The index that a `Cubemap` gives to each face file.
inline constexpr std::array<int32_t, FaceCount> FaceFileToCubeFace{2, 0, 3, 1, 4, 5};

/// The face file for each argument of `Cubemap::SetFaces`.
inline constexpr std::array<int32_t, FaceCount> CubeSideToFaceFile{2, 0, 1, 3, 4, 5};

/// The size in the names of point files and masks, whatever they really hold.
inline constexpr int32_t PointFileSize = 1024;

/// Such as "Img_0_2048.JPG". An unknown layer is its own prefix and has no extension.
std::string GetFaceFileName(int32_t faceIndex, int32_t faceSize, std::string_view layer);

/// Such as "Pnt_0_1024.DAT".
std::string GetPointFileName(int32_t faceIndex, int32_t size = PointFileSize);

/// Such as "Img_0_1024.PNG".
std::string GetMaskFileName(int32_t faceIndex, int32_t size = PointFileSize);

} // namespace Tav::VistrelAdaptorUtils
