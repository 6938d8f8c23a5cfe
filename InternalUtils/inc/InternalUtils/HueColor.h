#pragma once

#include <cstdint>

namespace Tav::InternalUtils {

/// A false colour as 0xFFRRGGBB: red at 0, through yellow, green and cyan to blue at 65535, and then round again.
uint32_t HueColor(unsigned index);

} // namespace Tav::InternalUtils
