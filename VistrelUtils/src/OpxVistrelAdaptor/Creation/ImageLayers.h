#pragma once

#include "OpxVistrelAdaptor/Creation/SetupFolder.h"

#include <ProjectHierarchy/Setup.h>

namespace Tav::OpxVistrel {

/// Stores the six full-size faces of a layer, which CubeMapLod.xml lists under `elementName`, as the setup's panorama.
/// A layer that is not listed is no failure. Throws for a resolution or a temperature that is no number.
Status WriteCubemapForLayer(const std::string& elementName, const std::string& layer, const SetupFolder& folder,
                            const ProjHier::Setup& setup);

} // namespace Tav::OpxVistrel
