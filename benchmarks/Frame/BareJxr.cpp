/*
 * Decodes JPEG XR with jxrlib in the calling process, and cuts a cube-map container into the byte
 * strings of its faces. Each string can go to DecodeJxrHere, which takes its own copy because the
 * image needs mutable bytes. Both functions throw on input they cannot use.
 */
#include "Frame/BareJxr.h"

#include <Jxr/Helper/EncodedImage.h>

#include <cstring>
#include <stdexcept>

namespace Bench {

std::vector<uint8_t> DecodeJxrHere(std::string bytes)
{
    Tav::ImageIO::JxrHelper::EncodedImage image({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
    if (!image.Open() || !image.IsConsistent())
        throw std::runtime_error("jxrlib refuses the image");
    PKPixelInfo format{.pGUIDPixFmt = &image.GetFormat()};
    PixelFormatLookup(&format, LOOKUP_FORWARD);
    // The buffer has no padding between rows; a format of 64 bits, for example, takes 8 bytes a
    // pixel.
    const uint64_t pixelBytes = format.cbitUnit / 8;
    std::vector<uint8_t> pixels(image.GetWidth() * image.GetHeight() * pixelBytes);
    if (!image.Decode(0, pixelBytes, image.GetHeight(), image.GetWidth(), 0, image.GetHeight(), pixels))
        throw std::runtime_error("jxrlib fails to decode the image");
    return pixels;
}

std::array<std::string, 6> CubemapFaces(std::string_view container)
{
    // The container ends in the offsets of the six faces, that of the metadata and that of this table.
    uint64_t table[8];
    if (container.size() < sizeof table)
        throw std::runtime_error("no cube-map container");
    std::memcpy(table, container.data() + container.size() - sizeof table, sizeof table);
    std::array<std::string, 6> faces;
    for (size_t face = 0; face < faces.size(); ++face)
    {
        // A face ends where the next entry starts, the sixth at the metadata. This check keeps the
        // unsigned subtraction below from wrapping.
        if (table[face] > table[face + 1] || table[face + 1] > container.size())
            throw std::runtime_error("a damaged cube-map container");
        faces[face] = container.substr(table[face], table[face + 1] - table[face]);
    }
    return faces;
}

} // namespace Bench
