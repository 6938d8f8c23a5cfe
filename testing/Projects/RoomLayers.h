#pragma once

#include "Packages/FurnishedRoom.h"

#include <CoreUtils/Matrix.h>

#include <string>

// The furnished room in the forms in which a project stores it.

namespace Testing {

/// The bytes of a cube map of any of a setup's layers.
std::string RenderCubeLayer(std::string_view layer, const FurnishedRoom::Viewpoint& viewpoint, int faceSize);

/// The bytes of a flat "camera" or "hdr" panorama, twice as wide as high.
std::string RenderFlatLayer(std::string_view layer, const FurnishedRoom::Viewpoint& viewpoint, int height);

/// The room from above, as an RGB picture.
Tav::Matrix RenderPlanImage(int width, int height);

} // namespace Testing
