#pragma once

#include <filesystem>
#include <string>

namespace Testing {

/// An XML file as one line that can be compared with a literal: without declaration and indentation, with single
/// quotes, and with every end tag as "</>". `<a x="1"/>` and `<a x="1"></a>` both read `<a x='1'></>`.
std::string ReadXmlText(const std::filesystem::path& path);

} // namespace Testing
