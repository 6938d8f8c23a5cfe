/*
 * Encodes thumbnails as JPEG XR and decodes stored ones, treating an empty array as an empty image
 * and not as an error.
 */
#include "ProjectHierarchy/Thumbnail.h"

#include <ImageIO/Reader.h>
#include <ImageIO/Writer.h>

namespace Tav::ProjHier {

Status EncodeThumbnail(const Matrix& image, Array& encoded, float quality)
{
    PropertyContainer options;
    options.Set(ImageIO::Option::ImageType, ImageIO::ImageType::Jxr);
    // Quality below 0.01, such as 0, means 0.8; 0.01 itself is used as given.
    options.Set(ImageIO::Option::Quality, quality < 0.01f ? 0.8f : quality);
    return ImageIO::Writer::Write(options, image, encoded);
}

Status DecodeThumbnail(const Array& encoded, Matrix& image)
{
    if (encoded.IsEmpty())
    {
        image = {};
        return TAV_SUCCESS();
    }
    ImageIO::Reader reader;
    TAV_TRY(reader.Open(encoded));
    return reader.Read({}, image);
}

} // namespace Tav::ProjHier
