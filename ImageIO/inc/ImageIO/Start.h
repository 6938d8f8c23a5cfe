#pragma once

namespace Tav::ImageIO {

/// Makes now what the codecs would make on their first use. A host calls it when it loads, while there is memory:
/// OpenCV's first use registers GDAL's drivers, and GDAL ends the process when an allocation fails there. jxrlib's
/// allocations are guarded from here on.
void StartCodecs();

} // namespace Tav::ImageIO
