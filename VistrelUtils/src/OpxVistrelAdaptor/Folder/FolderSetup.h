#pragma once

#include <ProjectHierarchy/Pose.h>

#include <string>

namespace Tav::VistrelAdaptorUtils {

/// A setup as the other setups and the project-wide files know it.
struct FolderSetup
{
    std::string name;
    std::string folderName; ///< From `MakeFolderNamesUnique`.
    ProjHier::Pose pose;
};

} // namespace Tav::VistrelAdaptorUtils
