#pragma once

#include <filesystem>
#include <string>

namespace Tav::VistrelAdaptorUtils {

/// The message with which a job ends when one of its output files cannot be made.
inline std::string WriteFailureText(const std::filesystem::path& path, const std::string& reason = {})
{
    return "Failed to write " + path.string() + (reason.empty() ? "" : ": " + reason);
}

} // namespace Tav::VistrelAdaptorUtils
