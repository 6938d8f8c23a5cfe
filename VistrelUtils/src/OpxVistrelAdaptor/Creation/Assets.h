#pragma once

#include "OpxVistrelAdaptor/Creation/InputFolder.h"

#include <ProjectHierarchy/Asset.h>

namespace Tav::OpxVistrel {

/// Makes an asset of the file in SharedData that a link names. The id is 0 when the link leads elsewhere, and when the
/// content could not be stored; that is printed, and the empty asset stays.
ProjHier::AssetRec AddAsset(const std::string& link, const InputFolder& folder, const ProjHier::Project& project);

/// Makes an asset of everything in SharedData that no asset is named after yet.
Status AddAssets(const InputFolder& folder, const ProjHier::Project& project);

} // namespace Tav::OpxVistrel
