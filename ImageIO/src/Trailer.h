#pragma once

#include "Bytes.h"

#include <array>

namespace Tav::ImageIO {

/// The last bytes of an image or pyramid with metadata; see docs/image-containers.md.
struct Trailer
{
    static constexpr std::array<char, 8> Magic = {'Q', 'Z', 'M', 'E', 'T', 'A', 'V', '1'};

    uint64_t metadataOffset = 0;
    std::array<char, 8> magic = Magic;

    bool HasMagic() const { return magic == Magic; }
};

static_assert(sizeof(Trailer) == 16);

/// Fills the end of a container, for which room was left, with its serialised metadata and the trailer.
inline void WriteMetadataAndTrailer(const Array& metadata, Array& container)
{
    const Trailer trailer{container.GetSize() - sizeof(Trailer) - metadata.GetSize()};
    uint8_t* at = Append(static_cast<uint8_t*>(container.GetData()) + trailer.metadataOffset, BytesOf(metadata));
    Append(at, std::span(&trailer, 1));
}

/// What a pyramid's metadata says about level 0, beside the level count under `Option::Pyramid`.
namespace PyramidKey {

inline constexpr const char* Width = "Width";
inline constexpr const char* Height = "Height";
inline constexpr const char* PixelType = "Pixel Type";
inline constexpr const char* TypeInfo = "Type Info";

} // namespace PyramidKey

} // namespace Tav::ImageIO
