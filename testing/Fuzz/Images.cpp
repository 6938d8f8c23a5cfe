// The image and cube-map containers, and our checks in front of OpenCV's codecs.

#include "Fuzz/Bytes.h"
#include "Fuzz/Frame.h"

#include <ImageIO/CubemapWriter.h>
#include <ImageIO/ImageUtils.h>
#include <ImageIO/Reader.h>
#include <ImageIO/Writer.h>
#include <Images/Pictures.h>
#include <InternalUtils/FileDataAccess.h>

using namespace Tav;
using namespace Tav::ImageIO;

std::vector<std::string> Fuzz::MakeSeeds()
{
    std::vector<std::string> seeds;
    for (const char* type : {ImageType::Png, ImageType::Jpg, ImageType::Bmp, ImageType::Hdr})
    {
        for (const bool pyramid : {false, true})
        {
            PropertyContainer options;
            options.Set(Option::ImageType, type);
            if (pyramid)
                options.Set(Option::Pyramid, true);
            Array image, cube;
            Require(Writer::Write(options, Testing::MakePicture(16, 8), image).IsOk());
            Require(CubemapWriter::Write(options, Testing::MakeCubemap(4), cube).IsOk());
            seeds.insert(seeds.end(), {ToString(image.Span<uint8_t>()), ToString(cube.Span<uint8_t>())});
        }
    }
    return seeds;
}

void Fuzz::Run(std::string_view input)
{
    // JPEG XR data has a target of its own, which is far slower: each of its decodes starts a helper process.
    if (input.find("II\xBC") != input.npos)
        return;

    Matrix image;
    Cubemap cube;
    int32_t levelCount = 0;
    OpenAndReadFromDah(InternalUtils::OpenFileDataAccess(AsFile(input), "rb"), image, cube, levelCount).IgnoreFailure();

    PropertyContainer options;
    options.Set(Option::ReductionFactor, 1);
    options.Set(Option::PixelType, PixelType::Rgb);
    if (Reader reader; reader.Open(ToArray(input)).IsOk())
        reader.Read(options, image).IgnoreFailure();
}
