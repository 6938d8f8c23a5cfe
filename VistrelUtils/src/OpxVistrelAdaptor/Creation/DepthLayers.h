#pragma once

#include "OpxVistrelAdaptor/Creation/InputFolder.h"

#include <ProjectHierarchy/Setup.h>

// Each of these gives a setup two layers: the distance that every pixel sees, and the mask of those that see anything.

namespace Tav::OpxVistrel {

/// From the point files, at the size of the first mask image. Fails for a size out of all proportion to those files.
Status WritDepthCubemap(const InputFolder& folder, const ProjHier::Setup& setup);

/// From the range and validity files of a converted package. What they lack is 0, and without any range file there
/// are no layers and no failure.
Status CopyDepthCubemap(const InputFolder& folder, const ProjHier::Setup& setup);

} // namespace Tav::OpxVistrel
