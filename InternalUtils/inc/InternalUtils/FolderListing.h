#pragma once

#include <filesystem>
#include <vector>

namespace Tav::InternalUtils {

/// One entry of a folder.
struct FolderEntry
{
    std::filesystem::path path;
    bool isDirectory;   ///< after symbolic links
    bool isRegularFile; ///< likewise
};

/// The entries of a folder but "." and "..", in no particular order. Throws std::filesystem::filesystem_error when the
/// folder cannot be read, and std::bad_alloc.
///
/// In place of std::filesystem::directory_iterator, which in libstdc++ 12 allocates inside functions that must not
/// throw, so that a lack of memory ends the whole process.
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder);

} // namespace Tav::InternalUtils
