#pragma once

#include "Frame/Bench.h"

/// The conversions, each run through the built module in a Node process of its own. They replace their output, and
/// their memory is what the process takes beyond one that has only loaded the module.
namespace Bench {

Cost ConvertPackage(const std::filesystem::path& package, const std::filesystem::path& viewerFolder);
Cost Extract(const std::filesystem::path& projectFile, const std::filesystem::path& viewerFolder);
Cost Pack(const std::filesystem::path& viewerFolder, const std::filesystem::path& projectFile);

} // namespace Bench
