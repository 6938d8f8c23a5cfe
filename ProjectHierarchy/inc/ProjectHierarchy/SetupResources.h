#pragma once

#include <CoreUtils/String.h>

#include <array>
#include <string_view>

namespace Tav::ProjHier {

/// What a setup can hold.
namespace ResourceType {
inline constexpr const char* PanoImage = "PanoImageResource";
inline constexpr const char* HdrPanoImage = "HdrPanoImageResource";
inline constexpr const char* IrPanoImage = "IrPanoImageResource";
inline constexpr const char* DisplayIrPanoImage = "DisplayIrPanoImageResource";
inline constexpr const char* ScanIntensityPanoImage = "ScanIntensityPanoImageResource";
inline constexpr const char* ScanDepthPanoImage = "ScanDepthPanoImageResource";
inline constexpr const char* ScanDepthMaskPanoImage = "ScanDepthMaskPanoImageResource";

// Point files and their masks: one of each per cube face, told apart by an index.
inline constexpr const char* VistrelDat = "VistrelDatResource";
inline constexpr const char* VistrelMask = "VistrelMaskResource";
} // namespace ResourceType

inline constexpr uint8_t IndexedResourceCount = 6;

/// One text per panorama layer. Each views a whole literal, so its `data()` is a C text.
using PanoTexts = std::array<std::string_view, 7>;

/// In the order of `Setup::GetPanoNames`.
const PanoTexts& GetPanoResourceTypes();

/// Ignores the case of the name. Null for a name that is no panorama's.
const char* PanoNameToResourceType(TextRef name);

} // namespace Tav::ProjHier
