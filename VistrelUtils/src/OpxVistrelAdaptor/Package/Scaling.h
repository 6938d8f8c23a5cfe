#pragma once

#include "Samples.h"

#include <cstdint>
#include <span>

namespace Tav::Brevo480Vistrel {

/// Turns samples of uint16_t, float or double into one byte each; a last pixel that lacks channels is dropped.
///
/// Samples are clamped to their nominal range (0 to 1, or all of uint16_t) and scaled. But when there are several
/// channels and the histogram of every one is narrow, each is stretched between its histogram's bounds instead,
/// unless it has just one value there. NaN counts as 0.
template <class T>
Status GetScaledImage(std::span<const T> input, int32_t channels, Samples<uint8_t>& output);

/// What `GetScaledImage` makes of samples of one channel, which it scales one by one, on a part of them.
template <class T>
void ScaleSingleChannel(std::span<const T> input, uint8_t* output);

} // namespace Tav::Brevo480Vistrel
