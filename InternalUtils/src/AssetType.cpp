#include "InternalUtils/AssetType.h"

#include "InternalUtils/TextUtils.h"

#include <CoreUtils/Logger.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace Tav::InternalUtils {
namespace {

struct AssetKind
{
    int type;
    const char* name;
    std::array<const char*, 14> extensions;
};

constexpr AssetKind AssetKinds[] = {
    {AssetType::BackgroundImage, "BackgroundImage", {}},
    {AssetType::Image, "Image", {".bmp", ".jpg", ".jpeg", ".png", ".tif", ".tiff"}},
    {AssetType::Pdf, "PDF", {".pdf"}},
    {AssetType::File, "File", {}},
    {AssetType::Video,
     "Video",
     {".3g2", ".3gp", ".asf", ".avi", ".flv", ".m4v", ".mov", ".mp4", ".mpg", ".rm", ".srt", ".swf", ".vob", ".wmv"}},
    {AssetType::Audio, "Audio", {".aac", ".aif", ".iff", ".m3u", ".m4a", ".mid", ".mp3", ".mpa", ".wav", ".wma"}},
    {AssetType::Control, "Control", {".txt"}},
    {AssetType::Cmi, "CMI", {".cmi"}},
};

constexpr std::string_view ExcludedName = "project.prj.old";

} // namespace

std::string AssetTypeToString(int type)
{
    for (const AssetKind& kind : AssetKinds)
        if (kind.type == type)
            return kind.name;
    GetLogger()->info("Unexpected Asset type in AssetTypeToString().  type = {}.", type);
    return {};
}

int AssetTypeFromExtension(const std::string& fileName, bool background)
{
    if (fileName.empty())
        return AssetType::None;

    const std::string name = ToLower(std::filesystem::path(fileName).filename().string());
    if (std::error_code ignored; name == ExcludedName && !std::filesystem::is_directory(fileName, ignored))
        return AssetType::Excluded;

    const std::string extension = name.substr(std::min(name.rfind('.'), name.size()));
    for (const AssetKind& kind : AssetKinds)
        for (const char* known : kind.extensions)
            if (known && extension == known)
                return kind.type == AssetType::Image && background ? AssetType::BackgroundImage : kind.type;
    return AssetType::File;
}

} // namespace Tav::InternalUtils
