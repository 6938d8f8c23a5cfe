#pragma once

#include "ProjectHierarchy/Pose.h"

#include <CoreUtils/PropertyContainer.h>

#include <set>
#include <string>
#include <vector>

namespace Tav::ProjHier {

/// All that a project says about one setup.
struct SetupRec
{
    explicit SetupRec(uint64_t setupId = 0) : SetupId(setupId) {}

    uint64_t SetupId;
    std::string SetupName;
    std::string SetupLabel;
    Vector3 Position{};
    Quaternion Rotation = NoRotation;
    std::string ObjectResourceId;
    std::string ThumbnailId;
    std::set<uint64_t> TargetIdArray;
    PropertyContainer SetupMetadata;
    std::vector<uint64_t> AssetIdArray;
    std::vector<uint64_t> SetupCameraIdArray;
    uint64_t SetupCameraLutId = 0;
    bool SetupIsUnstructured = false;
    bool IsDeletedSetup = false;
    bool IsPhantom = false;
    uint32_t VertexIndex = 0;
    uint32_t SetupIndex = 0;
    std::set<uint64_t> WayPointIds;
    std::set<uint64_t> AttachmentPointIds;
};

} // namespace Tav::ProjHier

namespace Tav::InternalUtils {

/// Never fails. What `props` lacks keeps its value, except that the pose becomes all zeros (the rotation too), and
/// the thumbnail and the camera look-up table become none.
Status FromProps(const PropertyContainer& props, ProjHier::SetupRec& setup);

} // namespace Tav::InternalUtils
