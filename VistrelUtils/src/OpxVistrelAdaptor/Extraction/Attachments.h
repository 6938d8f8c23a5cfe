#pragma once

#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"

#include <optional>
#include <set>

namespace Tav::OpxVistrel {

/// Fills the SharedData folder of one extraction. Every file gets a plain name that no other asset has.
class AttachmentWriter
{
public:
    /// Borrows the project and the assets.
    AttachmentWriter(const ProjHier::Project& project, const AssetTable& assets, std::filesystem::path root)
        : m_project(project), m_assets(assets), m_root(std::move(root))
    {}

    /// Writes a geotag's asset and gives the link to it. `linkRef` is where the geotag says that the file came from.
    /// An asset that is unknown or has no content gets no link; a picture that does not decode gets one, but no file.
    Status Write(uint64_t assetId, const std::string& linkRef, std::optional<std::string>& link);

private:
    std::string ChooseName(const ProjHier::AssetRec& asset, const std::string& linkRef);
    std::string Claim(std::string name, uint64_t assetId);

    const ProjHier::Project& m_project;
    const AssetTable& m_assets;
    std::filesystem::path m_root;
    std::set<std::string> m_linkedNames;
    std::map<std::string, uint64_t> m_assetIdsByFileName;
};

} // namespace Tav::OpxVistrel
