/*
 * Renders the furnished room and converts what each ray meets into the pixels of a project's
 * layers. A layer's name selects a shading function, a pixel type and an image format. The shading
 * function turns one `Sight` into a std::array of channels, from which `ToImage` derives the
 * element type of the matrix. Cube layers are assembled from six rendered faces, and flat
 * panoramas are sampled by direction, row by row.
 */
#include "Projects/RoomLayers.h"

#include "Projects/ProjectContent.h"

#include <ImageIO/Hdr.h>
#include <ImageIO/Options.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace Testing {

using namespace Tav;
using namespace FurnishedRoom;
namespace ImageType = ImageIO::ImageType;
namespace PixelType = ImageIO::PixelType;

namespace {

// These limits both scale the infrared pixels and go into the layer's metadata, so a change here
// keeps the two in step.
constexpr float ColdestCelsius = -20.5f;
constexpr float HottestCelsius = 120;

/// Each pixel is a std::array of its channels.
template <class Pixel>
Matrix ToImage(const std::vector<Pixel>& pixels, int width, int32_t pixelType)
{
    Matrix image;
    // The height follows from the count: 8192 pixels at width 128 give 64 rows. `width` must not
    // be zero and should divide the count exactly.
    Must(image.SetCapacity(TypeInfo::Of<typename Pixel::value_type>(std::tuple_size_v<Pixel>), pixels.size() / width,
                           width));
    // One copy fills the whole image, which relies on the rows lying one after another without
    // gaps, as in the vector.
    std::memcpy(image.GetRow(0), pixels.data(), pixels.size() * sizeof(Pixel));
    image.GetMetadata().Set(ImageIO::Option::PixelType, pixelType);
    return image;
}

ImageIO::HdrPixel HdrColor(const Sight& sight)
{
    return ImageIO::HdrPackPixel(sight.radiance[0], sight.radiance[1], sight.radiance[2]);
}

std::array<uint16_t, 1> Temperature(const Sight& sight)
{
    // Maps the range linearly to 16 bits: -20.5 gives 0, 120 gives 65535, and 23 gives 65535 *
    // 43.5 / 140.5, cut to 20290. Temperatures outside the limits would not fit the type, so the
    // room must stay within them.
    return {static_cast<uint16_t>(65535 * (sight.celsius - ColdestCelsius) / (HottestCelsius - ColdestCelsius))};
}

/// Without an echo the sensor still sees daylight, which only the depth mask tells from a surface.
std::array<uint8_t, 1> Intensity(const Sight& sight)
{
    return {static_cast<uint8_t>(sight.range > 0 ? 255 * sight.intensity : 200)};
}

std::array<float, 1> Depth(const Sight& sight)
{
    return {static_cast<float>(sight.range)};
}

std::array<uint8_t, 1> HasDepth(const Sight& sight)
{
    return {sight.range > 0};
}

PropertyContainer LayerMetadata(std::string_view layer)
{
    PropertyContainer metadata;
    if (layer == "hdr")
        metadata.Set("Rwb", std::array<double, 9>{1.25, 0, 0, 0, 1, 0, 0, 0, 0.75});
    if (layer == "ir")
    {
        // A reader gets degrees back as minimum + pixel / 65535 * (maximum - minimum).
        metadata.Set("TemperatureMin", ColdestCelsius);
        metadata.Set("TemperatureMax", HottestCelsius);
    }
    return metadata;
}

} // namespace

std::string RenderCubeLayer(std::string_view layer, const Viewpoint& viewpoint, int faceSize)
{
    const auto render = [&](auto shade, int32_t pixelType, const char* imageType) {
        const auto face = [&](int number) {
            return ToImage(RenderFace(viewpoint, number, faceSize, shade), faceSize, pixelType);
        };
        Cubemap cube;
        // The cube takes its faces in another order than the room numbers them, so the room's face
        // 2 comes first, then 0 and 1. A change to either order would show the views in the wrong
        // directions.
        Must(cube.SetFaces(face(2), face(0), face(1), face(3), face(4), face(5)));
        cube.SetMetadata(LayerMetadata(layer));
        return Encode(cube, imageType);
    };

    if (layer == "camera")
        return render(CameraColor, PixelType::Rgb, ImageType::Jpg);
    if (layer == "hdr")
        return render(HdrColor, PixelType::Rgbe, ImageType::Jxr);
    if (layer == "ir")
        return render(Temperature, PixelType::Grey, ImageType::Png);
    if (layer == "displayir")
        return render(ThermalColor, PixelType::Rgb, ImageType::Jpg);
    if (layer == "scanintensity")
        return render(Intensity, PixelType::Grey, ImageType::Jpg);
    if (layer == "scandepth")
        return render(Depth, PixelType::Grey, ImageType::Jxr);
    // Every name not tested above ends here, so a misspelt layer yields a depth mask of ones and
    // zeros instead of an error.
    return render(HasDepth, PixelType::Grey, ImageType::Png);
}

std::string RenderFlatLayer(std::string_view layer, const Viewpoint& viewpoint, int height)
{
    const auto render = [&](auto shade, int32_t pixelType) {
        const int width = 2 * height;
        // The element type is whatever `shade` returns, so one lambda serves HDR and 8-bit colour.
        // Each row writes only its own part of the vector, so the parallel rows need no lock.
        std::vector<decltype(shade(Sight{}))> pixels(static_cast<size_t>(width) * height);
        // The first column looks along -Y, and the next ones turn clockwise.
        ParallelFor(height, [&](size_t row) {
            // Angles are taken at pixel centres. With a height of 2, the rows lie 45 and 135
            // degrees from straight up, and the four columns at 45, 135, 225 and 315 degrees. The
            // first pixel thus looks along about (-0.5, -0.5, 0.71).
            const double down = std::numbers::pi * (row + 0.5) / height;
            for (int column = 0; column < width; ++column)
            {
                const double around = std::numbers::pi * (column + 0.5) / height;
                pixels[row * width + column] =
                    shade(LookAlong(viewpoint, {-std::sin(around) * std::sin(down), -std::cos(around) * std::sin(down),
                                                std::cos(down)}));
            }
        });
        return Encode(ToImage(pixels, width, pixelType), ImageType::Jxr);
    };
    return layer == "hdr" ? render(HdrColor, PixelType::Rgbe) : render(CameraColor, PixelType::Rgb);
}

Matrix RenderPlanImage(int width, int height)
{
    return ToImage(RenderPlan(width, height), width, PixelType::Rgb);
}

} // namespace Testing
