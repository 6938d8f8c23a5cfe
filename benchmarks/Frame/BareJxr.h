#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// jxrlib in this process, as the module never runs it on data from outside: the floor under its sandboxed decoder.
namespace Bench {

/// The pixels of the JPEG XR image at the start of `bytes`, at its full size and in its stored format.
std::vector<uint8_t> DecodeJxrHere(std::string bytes);

/// The bytes of each face of a cube-map container, in the order in which it stores them.
std::array<std::string, 6> CubemapFaces(std::string_view container);

} // namespace Bench
