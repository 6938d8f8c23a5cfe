#pragma once

#include <filesystem>
#include <string_view>

namespace Tav {

/// The path of `name` in the folder of the binary that holds this code: the Node module, or a program. Files that
/// travel with the module are found this way, wherever it is installed. Empty when the binary cannot be told.
std::filesystem::path BesideThisBinary(std::string_view name);

} // namespace Tav
