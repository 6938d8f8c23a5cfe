#include "OpxVistrelAdaptor/Folder/Names.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace Tav::VistrelAdaptorUtils {
namespace {

std::string Underscored(std::string name, std::string_view characters)
{
    std::replace_if(
        name.begin(), name.end(), [&](char c) { return characters.find(c) != std::string_view::npos; }, '_');
    return name;
}

/// The XML files name the folders and attachments, and cannot spell these characters.
std::string WithXmlCharactersOnly(std::string name)
{
    for (auto at = name.begin(); (at = utf8::find_invalid(at, name.end())) != name.end();)
        *at = '_';

    std::u32string characters = utf8::utf8to32(name);
    const auto isForbidden = [](char32_t c) {
        return (c < ' ' && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
    };
    std::replace_if(characters.begin(), characters.end(), isForbidden, U'_');
    return utf8::utf32to8(characters);
}

std::string CleanFolderName(const std::string& name)
{
    std::string cleaned = Underscored(name, R"(:*?"<>|'%#)");
    cleaned.erase(cleaned.find_last_not_of(" \t\n\v\f\r") + 1);
    return MakePlainName(std::move(cleaned));
}

bool HasDrivePrefix(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':' && (path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z';
}

} // namespace

void MakeFolderNamesUnique(std::vector<std::string>& names)
{
    std::unordered_set<std::string> taken;
    const auto take = [&](const std::string& name) { return taken.insert(name).second; };

    std::vector<std::string*> open;
    for (std::string& name : names)
    {
        std::string cleaned = CleanFolderName(name);
        if (cleaned == name && take(name))
            continue;
        name = std::move(cleaned);
        open.push_back(&name);
    }

    std::vector<std::string*> duplicates;
    for (std::string* name : open)
        if (!take(*name))
            duplicates.push_back(name);

    // No folder can have a longer name, and without the limit n equal names would take n * n bytes.
    for (std::string* name : duplicates)
        while (!take(*name) && name->size() <= NAME_MAX)
            *name += "_1";
}

std::string MakePlainName(std::string name)
{
    if (name.find_first_not_of('.') == std::string::npos)
        return "_";
    return WithXmlCharactersOnly(Underscored(std::move(name), "/\\"));
}

std::string GetLastPathComponent(std::string_view path)
{
    return std::string(path.substr(path.find_last_of("/\\") + 1));
}

std::string ExtensionOf(std::string_view path)
{
    const std::string name = GetLastPathComponent(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || name == "." || name == ".." ? "" : name.substr(dot);
}

bool IsAbsoluteAnywhere(std::string_view path)
{
    return path.starts_with('/') || path.starts_with('\\') || HasDrivePrefix(path);
}

Status GetLinkFileName(std::string_view link, std::string& fileName)
{
    fileName = GetLastPathComponent(HasDrivePrefix(link) ? link.substr(2) : link);
    if (link.empty())
        return TAV_FAILURE("Empty Path provided to extract file name");
    return fileName.empty() ? TAV_FAILURE("Invalid Path") : TAV_SUCCESS();
}

} // namespace Tav::VistrelAdaptorUtils
