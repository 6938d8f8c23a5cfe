#pragma once

#include <xercesc/dom/DOMDocument.hpp>

#include <filesystem>
#include <memory>

namespace ObXml {

/// Parses a local file that may be hostile: nothing it refers to is opened, and it can exhaust neither the stack nor,
/// out of proportion to its size, the memory. Throws the library's exceptions, for a warning too.
std::shared_ptr<xercesc::DOMDocument> ParseFile(const std::filesystem::path& path);

} // namespace ObXml
