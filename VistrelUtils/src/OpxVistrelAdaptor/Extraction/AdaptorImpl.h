#pragma once

#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"
#include "VistrelUtils/VornaProjectFileVistrelAdaptor.h"

#include <CoreUtils/Cubemap.h>
#include <ProjectHierarchy/Asset.h>

#include <filesystem>
#include <functional>

namespace Tav::OpxFile {
class Reader;
}

namespace Tav::OpxVistrel {

using AssetTable = std::map<uint64_t, ProjHier::AssetRec>;

/// The id under which SitesInfo.xml knows a setup, by the setup's id. A setup on no site map has none.
using ScanIdTable = std::map<uint64_t, std::string>;

/// A project's setups, in the project's order.
struct ProjectSetups
{
    std::vector<ProjHier::Setup> handles;
    std::vector<PropertyContainer> metadata;
    std::vector<VistrelAdaptorUtils::FolderSetup> inFolder; ///< Their poses are in the user's coordinates.
    ProjHier::Pose userTransform;                           ///< From the user's coordinates to the project's.
};

/// The steps of an extraction, each in the source file of its job.
class VornaProjectFileVistrelAdaptor::Impl
{
public:
    Impl(String projectFile, String folder) : projectFilePath(std::move(projectFile)), vistrelFolder(std::move(folder))
    {}

    /// Also sees to it that the viewer folder exists and is empty.
    Status GetOpxReader(const String& password, OpxFile::Reader& reader) const;
    Status InnerExtractVistrelData(const OpxFile::Reader& reader) const;

private:
    /// Fills everything but the folder names, and prints each setup's pose.
    static Status GetSetupNamesAndUserTranforms(const ProjHier::Setups& list, const ProjHier::Project& project,
                                                ProjectSetups& setups);

    /// GeoTags.xml, SceneGeoTags.xml and the attachments.
    Status WriteGeotagsFiles(const ProjHier::Project& project, const ProjHier::Geotags& geotags,
                             const AssetTable& assets, const ProjectSetups& setups) const;

    /// SitesInfo.xml, the map images and SWLocation.xml.
    Status WriteSitemapsFolderContents(const ProjHier::Project& project, const AssetTable& assets,
                                       const ProjectSetups& setups, ScanIdTable& scanIds) const;

    /// The faces of every layer and CubeMapLod.xml. Adds the metadata of the HDR and infrared layers to `meta`.
    /// `alongside` runs as a step beside the layers', as if it were called afterwards: its lines come after theirs and
    /// the file, and what it gives is given unless they fail.
    static Status WriteLayers(const std::filesystem::path& folder, const ProjHier::Project& project,
                              const ProjHier::Setup& setup, VistrelAdaptorUtils::CubemapMeta& meta,
                              const std::function<Status()>& alongside);

    std::filesystem::path Root() const { return vistrelFolder.str(); }

    String projectFilePath;
    String vistrelFolder;
};

/// For the opening of a resource: the viewer folder does without one that the project never had.
inline Status SkipIfAbsent(const Status& opened)
{
    return IsAbsent(opened) ? Status() : opened;
}

/// For a read that the extraction can do without, as long as the project file is sound.
inline Status SkipUnlessDamaged(const Status& read)
{
    return IsDamaged(read) ? read : Status();
}

} // namespace Tav::OpxVistrel
