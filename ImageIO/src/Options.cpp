/*
 * Picks the channel layout to encode with: the one stated in the metadata or the options, else one
 * guessed from the channel count.
 */
#include "ImageIO/Options.h"

namespace Tav::ImageIO {

int32_t GetPixelTypeForEncoding(const PropertyContainer& options, const Matrix& image)
{
    // Metadata that states Unknown still hides the options.
    const PropertyContainer& source = image.GetMetadata().Has(Option::PixelType) ? image.GetMetadata() : options;
    if (const int32_t stated = source.GetOr(Option::PixelType, PixelType::Unknown); stated != PixelType::Unknown)
        return stated;

    switch (image.GetNumChannels())
    {
    case 1:
        return PixelType::Grey;
    case 3:
        return PixelType::Rgb;
    case 4:
        return PixelType::Rgba;
    default:
        return PixelType::Unknown;
    }
}

} // namespace Tav::ImageIO
