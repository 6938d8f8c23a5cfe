#include "OpxVistrelAdaptor/Extraction/Attachments.h"

#include "OpxVistrelAdaptor/Folder/FaceImages.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/GeotagsXml.h"
#include "OpxVistrelAdaptor/Folder/Names.h"
#include "OpxVistrelAdaptor/Folder/WriteFailure.h"

#include <CoreUtils/Print.h>
#include <ImageIO/Reader.h>
#include <InternalUtils/DataAccessUtils.h>
#include <InternalUtils/FileDataAccess.h>
#include <InternalUtils/TextUtils.h>

#include <climits>

namespace Tav::OpxVistrel {
namespace {

namespace fs = std::filesystem;
using namespace VistrelAdaptorUtils;

constexpr uint64_t ChunkSize = 65000;

std::string OriginalUrlOf(const ProjHier::AssetRec& asset)
{
    return asset.AssetMetadata.GetOr<std::string>(GeotagKey::AssetUrl);
}

/// For a name without an extension. May be empty as well.
std::string DefaultExtension(const ProjHier::AssetRec& asset)
{
    constexpr uint8_t AsInUrl = 2;
    constexpr const char* ByMimeType[] = {".png", "", "", ".mp4", ".png", ".txt", ".mp4"};

    const auto mimeType = asset.AssetMetadata.GetOr<uint8_t>("AssetSourceMimeType");
    if (mimeType == AsInUrl)
        return ExtensionOf(OriginalUrlOf(asset));
    return mimeType < std::size(ByMimeType) ? ByMimeType[mimeType] : "";
}

/// For a name that is too long for a file. What follows its last dot may be the query of a URL, not an extension.
std::string ShortName(const std::string& name, uint64_t assetId)
{
    constexpr size_t MaxExtensionSize = 16;
    const std::string extension = ExtensionOf(name);
    return std::to_string(assetId) + (extension.size() <= MaxExtensionSize ? extension : "");
}

Status CopyToFile(const DataAccessHandle& source, const fs::path& path)
{
    // A file handle wants a name with an extension, which an attachment need not have.
    const fs::path part = path.parent_path() / (InternalUtils::GenerateUuidString() + ".part");
    const Status copied =
        InternalUtils::CopyData(source, InternalUtils::OpenFileDataAccess(part.native(), "wb"), ChunkSize);
    std::error_code error;
    if (copied.IsOk())
        fs::rename(part, path, error);
    if (copied.IsOk() && !error)
        return copied;

    const std::string reason = error ? error.message() : copied.GetMessage();
    fs::remove(part, error);
    return TAV_FAILURE(WriteFailureText(path, reason));
}

Status WriteAttachment(const DataAccessHandle& source, const fs::path& path)
{
    Status status;
    bool decoded = true;
    if (const std::optional<ImageFileType> type = PictureTypeOf(path))
    {
        ImageIO::Reader reader;
        Matrix picture;
        decoded = reader.Open(source).IsOk() && reader.Read({}, picture).IsOk();
        if (decoded)
            status = WriteImageFile(picture, path, *type);
    }
    else
        status = CopyToFile(source, path);

    if (!decoded || !status.IsOk())
        Print("Failed to copy Geotag attachment; unsupported attachment type");
    return status;
}

} // namespace

Status AttachmentWriter::Write(uint64_t assetId, const std::string& linkRef, std::optional<std::string>& link)
{
    TAV_TRY(CreateSharedDataFolder(m_root));
    const auto asset = m_assets.find(assetId);
    if (asset == m_assets.end())
        return TAV_SUCCESS();
    DataAccessHandle source;
    TAV_TRY(SkipIfAbsent(ProjHier::Asset::GetAccessHandle(m_project, assetId, source, "rb")));
    if (!source.IsValid())
        return TAV_SUCCESS();

    std::string name = ChooseName(asset->second, linkRef);
    if (ExtensionOf(name).empty())
        name = MakePlainName(name + DefaultExtension(asset->second));
    else if (name == ExtensionOf(name) && PictureTypeOf(name))
        name.insert(0, std::to_string(assetId));
    name = Claim(std::move(name), assetId);
    if (name.size() > NAME_MAX)
        name = Claim(ShortName(name, assetId), assetId);

    link = GetSharedDataLink(name);
    return WriteAttachment(source, m_root / FileName::SharedData / name);
}

/// The file name in the geotag's link, else that in the asset's, else the asset's name, else its id.
std::string AttachmentWriter::ChooseName(const ProjHier::AssetRec& asset, const std::string& linkRef)
{
    const std::string id = std::to_string(asset.AssetId);
    const std::string assetName = asset.AssetName.empty() ? id : MakePlainName(asset.AssetName);
    const std::string origin = linkRef.empty() ? OriginalUrlOf(asset) : linkRef;
    if (origin.empty())
        return assetName;

    std::string name;
    GetLinkFileName(origin, name).IgnoreFailure();
    if (!linkRef.empty())
        Print("LinkPath is %s\nFile Name is %s\n", linkRef.c_str(), name.c_str());
    if (name.empty())
        return id;

    name = MakePlainName(std::move(name));
    if (m_linkedNames.contains(name))
        name = assetName + '_' + name;
    m_linkedNames.insert(name);
    Print("assetPath Name is %s\n", (m_root / FileName::SharedData / name).c_str());
    return name;
}

/// Puts the asset's id in front of a name that belongs to another asset.
std::string AttachmentWriter::Claim(std::string name, uint64_t assetId)
{
    while (m_assetIdsByFileName.try_emplace(name, assetId).first->second != assetId)
        name.insert(0, std::to_string(assetId) + '_');
    return name;
}

} // namespace Tav::OpxVistrel
