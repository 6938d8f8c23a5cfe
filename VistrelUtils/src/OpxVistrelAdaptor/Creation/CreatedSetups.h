#pragma once

#include <ProjectHierarchy/Pose.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tav::OpxVistrel {

/// How the project-wide files of a viewer folder refer to the new setups. A uid is the one in a setup's
/// CubeMapMeta.xml. Of several setups with one uid, the first keeps it.
struct CreatedSetups
{
    std::map<std::string, std::vector<uint64_t>> SetupIdsByName; ///< In the order of their folders.
    std::map<std::string, uint64_t> SetupIdsByUid;
    std::map<uint64_t, ProjHier::Pose> SetupPosesById;
    std::map<std::string, std::string> ResourceIdsByUid;
};

} // namespace Tav::OpxVistrel
