#pragma once

#include <ProjectHierarchy/Markups/MarkupBinder.h>
#include <ProjectHierarchy/Pose.h>

#include <filesystem>

namespace Tav::OpxVistrel {

/// Writes SnapShots.xml, the saved views of one setup with their markups, if the project has a presentation.
Status WriteSnapshotsFile(const std::filesystem::path& setupFolder, const ProjHier::Markups::MarkupBinder& binder,
                          uint64_t setupId, const ProjHier::Pose& userTransform);

} // namespace Tav::OpxVistrel
