/*
 * Sends the asset requests of a project over the connection in its link, and converts between
 * AssetRec and the property trees of requests and replies. Creation writes the record with
 * AssetRecToProps, and listing reads each nested tree with PropsToAssetRec. Thumbnails travel
 * beside the properties as arrays, encoded on the way out and decoded on the way in. The project
 * is checked before its link is taken, because the link's connection is then dereferenced without
 * a test.
 */
#include "ProjectHierarchy/Asset.h"

#include "Messages.h"
#include "ProjectHierarchy/IdLists.h"
#include "ProjectHierarchy/Thumbnail.h"
#include "ProjectHierarchy/Vocabulary.h"

namespace Tav::ProjHier {

Status Asset::Create(const Project& project, AssetRec& asset)
{
    if (!project.IsValid())
        return TAV_FAILURE(Message::InvalidProject);

    const ProjectLink link = project.GetLink();
    PropertyContainer request = link.NewRequest(), reply;
    AssetRecToProps(asset, request);
    if (asset.Thumbnail.IsEmpty())
    {
        TAV_TRY(link.Connection->Request(Command::CreateAssetNoThumbnail, request, reply));
    }
    else
    {
        Array thumbnail;
        TAV_TRY(EncodeThumbnail(asset.Thumbnail, thumbnail, 0));
        TAV_TRY(link.Connection->Request(Command::CreateAsset, request, thumbnail, reply));
    }

    // An id of 0 counts as a failure even though the request itself succeeded. The caller's record
    // then keeps the id and permissions it came with.
    const auto id = reply.GetOr<uint64_t>(Key::AssetId);
    if (id == 0)
        return TAV_FAILURE("Error creating Asset (invalid ID returned).");
    asset.AssetId = id;
    reply.Get(Key::PermissionsMask, asset.PermissionsMask);
    return TAV_SUCCESS();
}

Status Asset::GetAssets(const Project& project, std::map<uint64_t, AssetRec>& assets)
{
    if (!project.IsValid())
        return TAV_FAILURE(Message::InvalidProject);

    const ProjectLink link = project.GetLink();
    PropertyContainer reply;
    ArrayContainer thumbnails;
    TAV_TRY(link.Connection->Request(Command::GetAssets, link.NewRequest(), {}, reply, thumbnails));

    for (const auto& entry : reply)
    {
        // The entry's name is the asset id in decimal, and the same name finds the thumbnail in
        // the separate array container.
        AssetRec asset{KeyToId(entry.GetName())};
        PropsToAssetRec(NestedTree(entry), asset);
        Array encoded;
        // A thumbnail that cannot be decoded is cleared, and the asset is still listed.
        if (thumbnails.Get(entry.GetName(), encoded).IsOk() && !DecodeThumbnail(encoded, asset.Thumbnail).IsOk())
            asset.Thumbnail = {};
        // An id that is already in the caller's map keeps its old record, since try_emplace does
        // not overwrite.
        assets.try_emplace(asset.AssetId, std::move(asset));
    }
    return TAV_SUCCESS();
}

Status Asset::GetAccessHandle(const Project& project, uint64_t assetId, DataAccessHandle& handle, TextRef mode)
{
    if (!project.IsValid())
        return TAV_FAILURE(Message::InvalidProject);
    if (assetId == 0)
        return TAV_FAILURE("Asset is invalid.");

    const ProjectLink link = project.GetLink();
    PropertyContainer request = link.NewRequest(Key::AssetId, assetId);
    request.Set(Key::AccessMode, mode.c_str());
    return link.Connection->GetAccessHandle(request, handle);
}

// Leaves out the asset id and the permissions mask, which Create takes from the reply.
void Asset::AssetRecToProps(const AssetRec& asset, PropertyContainer& props)
{
    props.Set(Key::AssetName, asset.AssetName);
    props.Set(Key::AssetType, asset.AssetType);
    props.SetPropertyContainer(Key::AssetMetadata, asset.AssetMetadata);
    props.Set(Key::ThumbnailId, asset.ThumbnailId);
    props.Set(Key::IsDeletedAsset, asset.IsDeletedAsset);
    props.Set(Key::IsPhantom, asset.IsPhantom);
}

void Asset::PropsToAssetRec(const PropertyContainer& props, AssetRec& asset)
{
    props.Get(Key::AssetName, asset.AssetName);
    props.Get(Key::AssetType, asset.AssetType);
    props.GetPropertyContainer(Key::AssetMetadata, asset.AssetMetadata);
    props.Get(Key::ThumbnailId, asset.ThumbnailId);
    props.Get(Key::IsDeletedAsset, asset.IsDeletedAsset);
    props.Get(Key::IsPhantom, asset.IsPhantom);
    props.Get(Key::PermissionsMask, asset.PermissionsMask);
}

} // namespace Tav::ProjHier
