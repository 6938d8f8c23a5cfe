#pragma once

#include "ProjectHierarchy/Project.h"

namespace Tav::ProjHier {

/// Describes a file that is stored in the project.
struct AssetRec
{
    uint64_t AssetId = 0;
    std::string AssetName;
    std::string AssetType;
    PropertyContainer AssetMetadata;
    Matrix Thumbnail;
    std::string ThumbnailId;
    bool IsDeletedAsset = false;
    bool IsPhantom = false;
    uint32_t PermissionsMask = 0;
};

class Asset
{
public:
    /// Stores the new id in the record. The asset has no content until that is written through a handle.
    static Status Create(const Project& project, AssetRec& asset);

    /// Adds the assets whose ids the map does not hold yet.
    static Status GetAssets(const Project& project, std::map<uint64_t, AssetRec>& assets);

    /// Opens the content in mode "rb" or "wb". `IsAbsent` and `IsDamaged` tell why it could not be opened for reading.
    static Status GetAccessHandle(const Project& project, uint64_t assetId, DataAccessHandle& handle, TextRef mode);

    static void AssetRecToProps(const AssetRec& asset, PropertyContainer& props);
    static void PropsToAssetRec(const PropertyContainer& props, AssetRec& asset);
};

} // namespace Tav::ProjHier
