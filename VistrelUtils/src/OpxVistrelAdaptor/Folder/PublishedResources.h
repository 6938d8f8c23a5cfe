#pragma once

#include <CoreUtils/Status.h>

#include <filesystem>

namespace Tav::VistrelAdaptorUtils {

/// Copies the viewer's three support files into a setup's folder. They are looked for in a source tree relative to
/// the working directory, then in "PublishedResources" beside this binary; a deployment without them is no failure.
Status CopyPublishedResources(const std::filesystem::path& setupFolder);

} // namespace Tav::VistrelAdaptorUtils
