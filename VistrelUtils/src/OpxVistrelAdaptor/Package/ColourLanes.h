#pragma once

#include "Histogram.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The steps of scaling colour that take most of a tone-mapped panorama's time, on pixels of three interleaved float
// channels, four pixels at a time where the processor has SSE2; and the scaling of single float samples, eight at a
// time. Each gives the bytes of the one-sample steps of `GetScaledImage`: the colour steps repeat them in the same
// order and precision, and the single samples take a product in single precision that cuts off to the same byte. Each
// works up to the last whole group before `end` and gives where it stopped, which is `first` without SSE2: the caller
// takes the rest one sample at a time.
namespace Tav::Brevo480Vistrel {

/// (sample - min) / range, in single precision.
struct Normalization
{
    float min = 0;
    float range = 1;
};

/// What a channel's bytes are made of: its normalisation, the clamp to its histogram's bounds, and the stretch.
struct ChannelStretch
{
    Normalization normalize;
    float low = 0;
    float high = 1;
    Normalization stretch;
};

/// Counts the normalised samples, NaN as 0, in the channels' histograms.
size_t CountColours(const float* samples, size_t first, size_t end, const std::array<Normalization, 3>& channels,
                    std::array<Histogram, 3>& histograms);

/// Writes the stretched bytes of the pixels, NaN as 0.
size_t StretchColours(const float* samples, size_t first, size_t end, const std::array<ChannelStretch, 3>& channels,
                      uint8_t* output);

/// Writes the bytes of single samples: each clamped to [0, 1], NaN as 0, times 255 as a double, cut off.
size_t ClampAndScaleSamples(const float* samples, size_t first, size_t end, uint8_t* output);

} // namespace Tav::Brevo480Vistrel
