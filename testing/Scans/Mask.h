#pragma once

#include "Scans/PointFile.h"

namespace Testing {

/// The PNG file that goes with a point file in a viewer folder: white where a pixel has a point.
std::string EncodeMask(const PointFile& points);

} // namespace Testing
