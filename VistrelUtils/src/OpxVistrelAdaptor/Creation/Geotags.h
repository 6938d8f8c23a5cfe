#pragma once

#include "OpxVistrelAdaptor/Creation/CreatedSetups.h"
#include "OpxVistrelAdaptor/Creation/InputFolder.h"

#include <ProjectHierarchy/Project.h>

namespace Tav::OpxVistrel {

/// Creates the geotags of GeoTags.xml with their attachments, and shows them from the setups that SceneGeoTags.xml
/// names. Fails only for a file that is there and cannot be loaded, and throws for a coordinate that is no number.
Status CreateGeotagsAndAssets(const InputFolder& folder, const ProjHier::Project& project, const CreatedSetups& setups);

} // namespace Tav::OpxVistrel
