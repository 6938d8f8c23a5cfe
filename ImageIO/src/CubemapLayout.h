#pragma once

#include <CoreUtils/Cubemap.h>

#include <array>

/// What the reader and the writer of a cube-map container agree on; see docs/image-containers.md.
namespace Tav::ImageIO::CubemapLayout {

inline constexpr std::array<char, 4> Signature = {'C', 'U', 'B', 'E'};

/// The offsets of the six faces, of the metadata, and of the table itself. Each block ends where the next begins.
using Table = std::array<uint64_t, Cubemap::FaceCount + 2>;
inline constexpr size_t MetadataBlock = Cubemap::FaceCount;

} // namespace Tav::ImageIO::CubemapLayout
