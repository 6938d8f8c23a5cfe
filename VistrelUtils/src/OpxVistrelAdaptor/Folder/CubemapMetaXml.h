#pragma once

#include "OpxVistrelAdaptor/Folder/FolderSetup.h"

#include <CoreUtils/PropertyContainer.h>

#include <filesystem>
#include <optional>
#include <span>
#include <unordered_map>

namespace Tav::VistrelAdaptorUtils {

/// The elements and texts of CubeMapMeta.xml that are read back.
namespace CubemapMetaXml {
inline constexpr const char* Uid = "Opxtav:Uid";
inline constexpr const char* IsBrevo = "Opxtav:isBrevo";
inline constexpr const char* ScanMeta = "Opxtav:ScanMeta";
inline constexpr const char* ScanName = "Opxtav:scanName";
inline constexpr const char* ScannerModel = "Opxtav:scannerModel";
inline constexpr const char* ScannerId = "Opxtav:scannerId";
inline constexpr const char* ScanDate = "Opxtav:scanDate";
inline constexpr const char* PointCount = "Opxtav:pointCount";
inline constexpr const char* PanoramaMeta = "Opxtav:PanoramaMeta";
inline constexpr const char* Version = "Opxtav:version";
inline constexpr const char* Lods = "Opxtav:lods2";
inline constexpr const char* Lod = "Opxtav:lod";
inline constexpr const char* LodSize = "Opxtav:size";
inline constexpr const char* MaxPointError = "Opxtav:maxPointError";
inline constexpr const char* OwnerInfo = "Opxtav:OwnerInfo";
inline constexpr const char* HdrMeta = "Opxtav:HdrMeta";
inline constexpr const char* RwbMatrix = "Opxtav:RwbMatrix";
inline constexpr const char* IrMeta = "Opxtav:IrMeta";
inline constexpr const char* TemperatureMin = "Opxtav:TemperatureMin";
inline constexpr const char* TemperatureMax = "Opxtav:TemperatureMax";

inline constexpr const char* NoPointCountText = "Not Available";
inline constexpr const char* LodSizeText = "1024";

/// From this version on, the faces are in the setup's own frame.
inline constexpr double CurrentVersion = 1.4;
} // namespace CubemapMetaXml

/// The metadata entries that the viewer folder carries.
namespace MetadataKey {
// Of a setup.
inline constexpr const char* ScannerModel = "ScannerModel";
inline constexpr const char* ScannerSerialNumber = "ScannerSerialNumber";
inline constexpr const char* ScannerId = "ScannerId";
inline constexpr const char* ScanSeconds = "tTimeStamp";
inline constexpr const char* ScanTime = "ScanTime";
inline constexpr const char* PointCount = "PointCount";
inline constexpr const char* PanosAreInSetupFrame = "PanosAreInSetupFrame";
inline constexpr const char* ScanMeta = "ScanMeta";   ///< A tree that may hold the scanner and time entries instead.
inline constexpr const char* OwnerInfo = "OwnerInfo"; ///< A tree of the `OwnerFields`.
inline constexpr const char* Vistrel = "Vistrel";     ///< A tree of the next two.
inline constexpr const char* LevelPointCount = "PointCount-0";
inline constexpr const char* LevelPrecision = "Precision-0";

// Of the HDR and infrared cube maps.
inline constexpr const char* Rwb = "Rwb";
inline constexpr const char* TemperatureMin = "TemperatureMin";
inline constexpr const char* TemperatureMax = "TemperatureMax";
} // namespace MetadataKey

/// The texts of a project's report settings that stand in for a setup's own.
struct ReportTexts
{
    std::string certifiedName;
    std::string companyName;
    std::string companyUrl;
};

struct OwnerField
{
    const char* element;
    const char* key;
    std::string ReportTexts::*fallback = nullptr;
};

inline constexpr OwnerField OwnerFields[] = {
    {"Opxtav:company", "CompanyName", &ReportTexts::companyName},
    {"Opxtav:companyUrl", "CompanyUrl", &ReportTexts::companyUrl},
    {"Opxtav:contact", "Contact"},
    {"Opxtav:copyright", "Copyright"},
    {"Opxtav:projectUrl", "ProjectUrl"},
    {"Opxtav:publisher", "Publisher", &ReportTexts::certifiedName},
    {"Opxtav:publisherUrl", "PublisherUrl"},
    {"Opxtav:publisherEmail", "PublisherEmail"},
};

/// The image format of each layer of a package's setup, by the package's layer name.
using LayerPropertiesMap = std::unordered_map<std::string, PropertyContainer>;

struct MatrixTexts
{
    std::string tiltMatrix;
    std::string mapPosition;
};

/// What CubeMapMeta.xml says about a setup besides its name and pose.
struct CubemapMeta
{
    std::string uid;
    std::string databaseName;
    PropertyContainer setupMetadata;
    PropertyContainer hdrMetadata;
    PropertyContainer irMetadata;
    ReportTexts report;
    bool hasPointData = false;

    // Packages only.
    std::optional<MatrixTexts> matrices;
    LayerPropertiesMap layerProperties;
};

/// Describes `setups[setupIndex]`, with all the others as its neighbours. `path` is that of the file itself.
Status WriteCubemapMetaFile(const std::filesystem::path& path, const CubemapMeta& meta,
                            std::span<const FolderSetup> setups, size_t setupIndex);

/// Seconds since 1970 as local time, such as "07/04/2019, 15:03:09". "Unknown" for 0, and empty when out of range.
std::string FormatDateTime(uint64_t seconds);

} // namespace Tav::VistrelAdaptorUtils
