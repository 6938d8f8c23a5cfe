// The JPEG XR decoder, behind its helper process. jxrlib may die of the data as it will, but this process must be
// answered every time.

#include "Fuzz/Bytes.h"
#include "Fuzz/Frame.h"

#include <ImageIO/Reader.h>
#include <ImageIO/Writer.h>
#include <Images/Pictures.h>

using namespace Tav;
using namespace Tav::ImageIO;

std::vector<std::string> Fuzz::MakeSeeds()
{
    const std::pair<int32_t, int32_t> kinds[] = {{PixelType::Grey, Kind::U8},
                                                 {PixelType::Rgb, Kind::U8},
                                                 {PixelType::Bgre, Kind::U8},
                                                 {PixelType::Rgba, Kind::U16},
                                                 {PixelType::Grey, Kind::F32}};
    std::vector<std::string> seeds;
    for (const auto& [pixelType, kind] : kinds)
    {
        PropertyContainer options;
        options.Set(Option::ImageType, ImageType::Jxr);
        options.Set(Option::PixelType, pixelType);
        Array image;
        Require(Writer::Write(options, Testing::MakePicture(24, 16, pixelType, kind), image).IsOk());
        seeds.push_back(ToString(image.Span<uint8_t>()));
    }
    return seeds;
}

void Fuzz::Run(std::string_view input)
{
    // Other data goes to other decoders, whose own target is far faster.
    if (!input.starts_with("II\xBC\x01"))
        return;
    Reader reader;
    if (!reader.Open(ToArray(input)).IsOk())
        return;
    Matrix image;
    reader.Read({}, image).IgnoreFailure();
    PropertyContainer options;
    options.Set(Option::ReductionFactor, 1);
    reader.Read(options, image).IgnoreFailure();
}
