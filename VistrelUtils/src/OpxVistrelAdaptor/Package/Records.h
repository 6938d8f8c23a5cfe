#pragma once

#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"

#include <Eigen/Core>

#include <map>
#include <string>
#include <vector>

namespace Tav::Brevo480Vistrel {

/// A note made at a setup, with or without a position and an attached file.
struct TagInfo
{
    std::string id;
    std::string name;
    int32_t tagType = 0;
    std::string mimeType;
    std::string filename;
    std::string description;
    bool hasPosition = false;
    /// In the frame of the tag's setup.
    Eigen::Vector3d position = Eigen::Vector3d::Zero();
};

/// One scanner setup of a package.
struct SetupMetadata
{
    std::string id;
    std::string name;
    std::string description;
    std::string scannerSerialNumber;
    std::string scannerModel;
    uint64_t createdTime = 0;
    uint64_t lastModifiedTime = 0;
    /// Takes row vectors from the setup's frame into the map's, so its last row is the setup's position.
    Eigen::Matrix4d mapPosition = Eigen::Matrix4d::Identity();
    Eigen::Matrix4d tiltMatrix = Eigen::Matrix4d::Identity();
    /// The chromatic adaptation of the colour layer, for colours as column vectors.
    Eigen::Matrix3d adaptation = Eigen::Matrix3d::Identity();
    bool isHdr = false;
    std::vector<TagInfo> tags;
    /// The setup's folder in the viewer folder.
    std::string folderName;
};

using VistrelAdaptorUtils::LayerPropertiesMap;

/// The layers of a package, as metadata.json and the folders of blobs name them.
namespace PackageLayer {
inline constexpr const char* Intensity = "intensity";
inline constexpr const char* Range = "range";
inline constexpr const char* Validity = "validity";
inline constexpr const char* Color = "color";
inline constexpr const char* Infrared = "infrared";

/// In the order of their conversion: infrared is laid over the intensity.
inline constexpr std::array<std::string_view, 5> All{Intensity, Range, Validity, Color, Infrared};
} // namespace PackageLayer

/// Both by setup id, which is also the order of the setups in everything that is written.
using SetupMetadataMap = std::map<std::string, SetupMetadata>;
using SetupLayersMap = std::map<std::string, LayerPropertiesMap>;

} // namespace Tav::Brevo480Vistrel
