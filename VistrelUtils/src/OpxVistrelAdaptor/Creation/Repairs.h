#pragma once

#include <CoreUtils/Status.h>

#include <filesystem>

// Other tools write site-map files that are not quite XML. A repair replaces the file in one step, so one that fails
// leaves it as it was; a file that needs none is not touched.

namespace Tav::OpxVistrel {

/// Mends a declaration that is written as " <? xml version ".
Status PreprocessXmlFile(const std::filesystem::path& path);

/// Closes the "area", "img" and "br" elements of a page that has one to a line, and drops its caption.
Status PreprocessHtmlFile(const std::filesystem::path& path);

} // namespace Tav::OpxVistrel
