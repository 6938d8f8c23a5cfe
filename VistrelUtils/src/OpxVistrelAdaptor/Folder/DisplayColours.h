#pragma once

#include <CoreUtils/Matrix.h>

namespace Tav::VistrelAdaptorUtils {

/// The sRGB curve, which a display expects, on a linear value: clamped to 0 to 1, and 0 for NaN.
double LinearToSrgb(double linear);

/// An 8-bit picture of linear colour, such as an HDR face, as a display shows it: every colour channel through
/// `LinearToSrgb`, an alpha channel only clamped. Takes shared-exponent pixels or floats, and keeps the order of the
/// channels. A picture of any other kind is already one to show, and is given back as it is.
Status ToDisplayColours(const Matrix& linear, Matrix& display);

} // namespace Tav::VistrelAdaptorUtils
