#pragma once

#include <span>

namespace Tav::Brevo480Vistrel {

/// `VistrelAdaptorUtils::LinearToSrgb` rounded to single precision, bit for bit, without calling `pow` for most values.
float LinearToSrgbFloat(double linear);

/// The same for many values, four at a time where the processor has AVX2; each gives what `LinearToSrgbFloat` gives.
void LinearToSrgbFloats(std::span<const double> linear, float* srgb);

} // namespace Tav::Brevo480Vistrel
