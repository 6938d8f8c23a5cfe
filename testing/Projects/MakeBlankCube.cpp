// make-blank-cube FILE SIZE: writes an HDR cube map of six black faces of SIZE x SIZE, as a project stores it. A few
// hundred kilobytes on disk, it takes the memory of all its pixels to decode, as a stranger's upload may.

#include "Projects/ProjectContent.h"

#include <ImageIO/Hdr.h>
#include <ImageIO/Options.h>
#include <Support/Files.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char** argv)
try
{
    if (argc != 3)
    {
        std::fputs("usage: make-blank-cube FILE SIZE\n", stderr);
        return 2;
    }
    using namespace Tav;
    const uint64_t size = std::stoull(argv[2]);
    Matrix face;
    Testing::Must(face.SetCapacity(TypeInfo::Of<uint8_t>(sizeof(ImageIO::HdrPixel)), size, size));
    for (uint64_t row = 0; row < size; ++row)
        std::memset(face.GetRow(row), 0, size * sizeof(ImageIO::HdrPixel));
    face.GetMetadata().Set(ImageIO::Option::PixelType, ImageIO::PixelType::Rgbe);

    // The six faces share one buffer.
    Cubemap cube;
    Testing::Must(cube.SetFaces(face, face, face, face, face, face));
    Testing::WriteFile(argv[1], Testing::Encode(cube, ImageIO::ImageType::Jxr));
    return 0;
}
catch (const std::exception& error)
{
    std::fprintf(stderr, "make-blank-cube: %s\n", error.what());
    return 1;
}
