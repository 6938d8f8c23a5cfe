#pragma once

#include <algorithm>
#include <filesystem>

namespace Tav::VistrelAdaptorUtils {

/// Whether `path` lies in or below `folder` once all symbolic links are followed. Throws unless both exist.
inline bool ResolvesInside(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    const std::filesystem::path root = canonical(folder / "."), resolved = canonical(path);
    return std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end()).first == root.end();
}

} // namespace Tav::VistrelAdaptorUtils
