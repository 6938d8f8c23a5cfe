#pragma once

namespace Tav::Brevo480Vistrel {

/// `VistrelAdaptorUtils::LinearToSrgb` rounded to single precision, bit for bit, without calling `pow` for most values.
float LinearToSrgbFloat(double linear);

} // namespace Tav::Brevo480Vistrel
