#pragma once

#include "OpxVistrelAdaptor/Folder/FolderSetup.h"

#include <CoreUtils/Status.h>

#include <filesystem>
#include <span>

namespace Tav::VistrelAdaptorUtils {

/// The names in SWLocation.xml that are read back.
namespace SWLocationXml {
inline constexpr const char* ScanWorld = "ScanWorld";
inline constexpr const char* Name = "name";
inline constexpr const char* Dir = "dir";
inline constexpr const char* Translation = "translation";

// The viewer reads a quaternion from these two attributes, despite their names.
inline constexpr const char* RotationAxis = "rotation_axis";
inline constexpr const char* RotationAngle = "rotation_angle";

inline constexpr const char* RotationAngleUnit = "rotation_angle_unit";
inline constexpr const char* RadiansText = "rad";
} // namespace SWLocationXml

/// Lists the setups, with their folders and poses, in the root of the viewer folder.
Status WriteSWLocationFile(const std::filesystem::path& folder, std::span<const FolderSetup> setups);

} // namespace Tav::VistrelAdaptorUtils
