#pragma once

#include <CoreUtils/Matrix.h>

namespace Tav::ProjHier {

/// As JPEG XR. A quality below 0.01 stands for the usual 0.8.
Status EncodeThumbnail(const Matrix& image, Array& encoded, float quality);

/// No bytes give the empty image.
Status DecodeThumbnail(const Array& encoded, Matrix& image);

} // namespace Tav::ProjHier
