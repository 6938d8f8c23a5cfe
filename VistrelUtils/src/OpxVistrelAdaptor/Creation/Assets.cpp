#include "OpxVistrelAdaptor/Creation/Assets.h"

#include "OpxVistrelAdaptor/Creation/CopyResource.h"
#include "OpxVistrelAdaptor/Folder/FaceImages.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/GeotagsXml.h"
#include "OpxVistrelAdaptor/Folder/Names.h"

#include <CoreUtils/Print.h>
#include <ImageIO/Reader.h>
#include <InternalUtils/AssetType.h>

#include <algorithm>
#include <set>

namespace Tav::OpxVistrel {
namespace {

using namespace ProjHier;
using namespace VistrelAdaptorUtils;

/// An extraction would decode such an attachment, and by then the project's checksums would vouch for it.
bool IsDisguisedJpegXr(const std::string& name, const DataAccessHandle& file)
{
    // A name that comes out without an extension is given that of a picture.
    return (PictureTypeOf(name) || ExtensionOf(MakePlainName(name)).empty()) && ImageIO::IsJpegXr(file);
}

bool StoreAsset(const InputFolder& sharedData, const Project& project, AssetRec& asset)
{
    const std::string name = asset.AssetName;
    if (!Asset::Create(project, asset).IsOk())
    {
        Print("Failed to create asset for %s\n", name.c_str());
        return false;
    }
    DataAccessHandle target;
    if (!Asset::GetAccessHandle(project, asset.AssetId, target, "wb").IsOk())
    {
        Print("Failed to get write asset data access handle for %s\n", name.c_str());
        return false;
    }
    const DataAccessHandle source = sharedData.Open(name);
    if (!source.IsValid())
    {
        Print("Failed to create data access handle for asset %s\n", (sharedData / name).c_str());
        return false;
    }
    if (IsDisguisedJpegXr(name, source) || !CopyResource(source, target).IsOk())
    {
        Print("Failed to copy Asset file %s content to Opx\n", (sharedData / name).c_str());
        return false;
    }
    return true;
}

} // namespace

AssetRec AddAsset(const std::string& link, const InputFolder& folder, const Project& project)
{
    AssetRec asset;
    if (link.find(FileName::SharedData) == std::string::npos)
        return asset;
    const std::optional<InputFolder> sharedData = folder.FindFolder(FileName::SharedData);
    std::string slashed = link, name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (!sharedData || !GetLinkFileName(slashed, name).IsOk())
        return asset;

    Print("link path = %s link asset path = %s assetFileName = %s\n", slashed.c_str(), (*sharedData / name).c_str(),
          name.c_str());
    asset.AssetName = name;
    asset.AssetType = InternalUtils::AssetTypeToString(InternalUtils::AssetTypeFromExtension(name, false));
    asset.AssetMetadata.Set(GeotagKey::AssetUrl, name);
    if (!StoreAsset(*sharedData, project, asset))
        asset.AssetId = 0;
    return asset;
}

Status AddAssets(const InputFolder& folder, const Project& project)
{
    const std::optional<InputFolder> sharedData = folder.FindFolder(FileName::SharedData);
    const std::vector<std::string> names = sharedData ? sharedData->List() : std::vector<std::string>();
    if (names.empty())
        return TAV_SUCCESS();

    std::map<uint64_t, AssetRec> assets;
    if (!Asset::GetAssets(project, assets).IsOk())
        return TAV_FAILURE("Failed to get the Assets");
    std::set<std::string> stored;
    for (const auto& [id, asset] : assets)
        stored.insert(asset.AssetName);

    for (const std::string& name : names)
        if (!stored.contains(name))
            AddAsset(GetSharedDataLink(name), folder, project);
    return TAV_SUCCESS();
}

} // namespace Tav::OpxVistrel
