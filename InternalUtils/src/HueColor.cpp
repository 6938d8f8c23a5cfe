#include "InternalUtils/HueColor.h"

#include <array>

namespace Tav::InternalUtils {
namespace {

constexpr unsigned HueCount = 65536;

uint32_t Argb(float red, float green, float blue)
{
    const auto byte = [](float channel) { return static_cast<uint32_t>(channel * 255); };
    return 0xFF000000 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

/// HSV at full saturation and value. The ramp ends just short of blue, inside the fourth sixth of the colour wheel.
uint32_t ColorAt(unsigned index)
{
    const float sixths = static_cast<float>(index) * 0.6666f / (HueCount - 1) * 6;
    const int sector = static_cast<int>(sixths);
    const float falling = 1 - (sixths - static_cast<float>(sector));
    const float rising = 1 - falling;
    switch (sector)
    {
    case 0:
        return Argb(1, rising, 0);
    case 1:
        return Argb(falling, 1, 0);
    case 2:
        return Argb(0, 1, rising);
    default:
        return Argb(0, falling, 1);
    }
}

} // namespace

uint32_t HueColor(unsigned index)
{
    static const auto colors = [] {
        std::array<uint32_t, HueCount> table;
        for (unsigned i = 0; i < HueCount; ++i)
            table[i] = ColorAt(i);
        return table;
    }();
    return colors[index % HueCount];
}

} // namespace Tav::InternalUtils
