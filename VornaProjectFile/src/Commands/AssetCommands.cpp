/*
 * Stores assets with an optional thumbnail and lists them, with each thumbnail as a reply array
 * named after the asset's id. The table at the end ties the commands to these handlers.
 */
#include "Commands.h"

namespace Tav::OpxFile {
namespace {

constexpr const char* Thumbnail = "Thumbnail";

Status CreateAsset(const Call& call)
{
    Object asset{Pick(call.Props, {Key::AssetName, Key::AssetType, Key::AssetMetadata, Key::ThumbnailId,
                                   Key::IsDeletedAsset, Key::IsPhantom})};
    TAV_TRY(call.KeepBlob(Key::Blob, asset, Thumbnail));
    return call.Create(ObjType::Asset, Key::AssetId, std::move(asset));
}

Status GetAssets(const Call& call)
{
    for (const auto& [id, asset] : call.Objects.All(ObjType::Asset))
    {
        call.List(id, asset);
        call.ReplyBlob(asset, Thumbnail, ProjHier::IdToKey(id));
    }
    return TAV_SUCCESS();
}

constexpr CommandRow Rows[] = {
    {Command::CreateAsset, Changes, CreateAsset},
    {Command::CreateAssetNoThumbnail, Changes, CreateAsset},
    {Command::GetAssets, Reads, GetAssets},
};

} // namespace

CommandGroup AssetCommands()
{
    return Rows;
}

} // namespace Tav::OpxFile
