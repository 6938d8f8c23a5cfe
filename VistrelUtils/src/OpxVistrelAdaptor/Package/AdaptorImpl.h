/*
 * Holds the state of one conversion and declares its steps, which are defined in several source
 * files. Reading comes first: `ReadMetadata` and `ReadSitemapProjection` are not const, while the
 * steps that process and write are const and can only read the members. What belongs to a single
 * setup is not kept here but travels through the steps in two maps, of setups and of their layers,
 * both looked up by the setup's id.
 */
#pragma once

#include "OpxVistrelAdaptor/Folder/CubemapLodXml.h"
#include "PackageFolder.h"
#include "Records.h"
#include "VistrelUtils/Brevo480VistrelAdaptor.h"

#include <CoreUtils/Matrix.h>

namespace Poco::JSON {
// Declared only: the references and pointers below need no complete type, so includers do not
// depend on the JSON headers.
class Array;
class Object;
} // namespace Poco::JSON

namespace Tav::Brevo480Vistrel {

class HeldWrites;

struct Brevo480VistrelAdaptor::Impl
{
    using Path = std::filesystem::path;
    using LayerFaceSizes = VistrelAdaptorUtils::LayerFaceSizes;

    // Brevo480VistrelAdaptor.cpp
    Status ProcessSetupsData(const SetupLayersMap& layers, SetupMetadataMap& setups) const;
    void CreateSetupFolders(SetupMetadataMap& setups) const;
    Status ProcessSetupData(const Path& setupFolder, SetupMetadata& setup, const LayerPropertiesMap& layers) const;

    // Metadata.cpp
    Status ReadMetadata(const Path& path, SetupMetadataMap& setups, SetupLayersMap& layers);
    Status ReadSetupMetadataObj(const Poco::JSON::Object& object, SetupMetadata& setup, LayerPropertiesMap& layers);
    static Status ReadCubeFaceObject(const Poco::JSON::Object& cubefaces, const std::string& layer,
                                     PropertyContainer& properties);
    static Status ReadMatrixFromJsonArray(const Poco::JSON::Array* rows, Eigen::Matrix4d& matrix);
    Status ReadSitemapProjection(const Path& path);

    // SetupDefinition.cpp
    Status GetChromaticAdaptation(const Path& path, SetupMetadata& setup, Eigen::Matrix3d& adaptation) const;

    // Layers.cpp
    Status ProcessSetupLayers(const Path& layersFolder, const SetupMetadata& setup,
                              const LayerPropertiesMap& layers) const;
    // `faceSizes` and `writes` are filled for the caller. A step that adds to `writes` has written
    // nothing yet when it returns, so what it adds must own its data.
    Status ProcessSetupBlobs(const Path& layerFolder, std::string_view layer, std::vector<Matrix>& intensityFaces,
                             const SetupMetadata& setup, const PropertyContainer& properties, LayerFaceSizes& faceSizes,
                             HeldWrites& writes) const;

    // HdrLayer.cpp
    Status ProcessHdrColorSetupBlobs(const Path& layerFolder, const SetupMetadata& setup,
                                     const PropertyContainer& properties, LayerFaceSizes& faceSizes,
                                     HeldWrites& writes) const;

    // SetupLocations.cpp
    Status WriteCubemapMetadatas(const SetupMetadataMap& setups, const SetupLayersMap& layers) const;

    // Geotags.cpp
    Status WriteGeotagsFiles(const SetupMetadataMap& setups) const;

    bool hasGeotags = false;
    // The adaptor's constructor sets this and `targetFolder` by designated initialisers, so the
    // two must stay in this order and the struct must stay an aggregate, without constructors of
    // its own.
    PackageFolder sourceFolder;
    Path targetFolder;
    std::string jobName;
    // While it is unset it compares unequal to every number, so the colour offset for type 0 is
    // not applied.
    std::optional<uint32_t> jobType;
    /// Takes a position, as a row (x, y, z, 1), to fractions of the site map's width and height.
    Eigen::Matrix<double, 4, 2> sitemapProjection = Eigen::Matrix<double, 4, 2>::Identity();
    uint32_t sitemapWidth = 0;
    uint32_t sitemapHeight = 0;
};

} // namespace Tav::Brevo480Vistrel
