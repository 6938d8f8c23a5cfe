#pragma once

#include <CoreUtils/Status.h>

#include <string>
#include <string_view>
#include <vector>

// From texts that users chose to names that are safe in a path.

namespace Tav::VistrelAdaptorUtils {

/// Turns setup names into folder names that are plain, valid in a URL and distinct. Names that need no cleaning are
/// kept first, cleaned names next, and what is left gets "_1" appended until it is free.
void MakeFolderNamesUnique(std::vector<std::string>& names);

/// A single path component that XML can hold: separators, most control characters and bytes that are not UTF-8 become
/// "_", and so does a name that is empty or only dots.
std::string MakePlainName(std::string name);

/// What follows the last slash or backslash.
std::string GetLastPathComponent(std::string_view path);

/// With its dot, even if that begins the file name.
std::string ExtensionOf(std::string_view path);

/// Whether a path is absolute on any platform: it begins with a separator or a drive.
bool IsAbsoluteAnywhere(std::string_view path);

/// The file name in a link, which may have been made on any platform. Fails when there is none.
Status GetLinkFileName(std::string_view link, std::string& fileName);

} // namespace Tav::VistrelAdaptorUtils
