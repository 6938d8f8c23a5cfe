#pragma once

#include <cstddef>
#include <span>

namespace Tav::Brevo480Vistrel {

/// `VistrelAdaptorUtils::LinearToSrgb` rounded to single precision, bit for bit, without calling `pow` for most values.
float LinearToSrgbFloat(double linear);

/// The same for many values: `LinearToSrgbFloatsInFours` as far as it goes, and the rest one at a time.
void LinearToSrgbFloats(std::span<const double> linear, float* srgb);

/// The same four values at a time, each as `LinearToSrgbFloat` gives it, up to the last whole four where the processor
/// has AVX2 and FMA, and none elsewhere. Gives the number of values that it encoded.
size_t LinearToSrgbFloatsInFours(std::span<const double> linear, float* srgb);

} // namespace Tav::Brevo480Vistrel
