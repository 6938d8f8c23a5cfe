#pragma once

#include <CoreUtils/Matrix.h>

namespace Tav::Brevo480Vistrel {

/// Lays a square infrared picture (three bytes per pixel) under a grey one of any size (one byte), each as opaque as
/// its weight says. `output` gets the infrared picture's size, and a fourth channel for the opacity of the two.
Status OverlayDisplayIrImageOnColorImage(const Matrix& infrared, const Matrix& grey, float greyWeight,
                                         float infraredWeight, Matrix& output);

} // namespace Tav::Brevo480Vistrel
