#pragma once

#include <ImageIO/Reader.h>

namespace Tav::OpxVistrel {

/// Decodes a face or a map image. No viewer shows JPEG XR, and its decoder is not fit for uploads, so that is refused.
inline Status ReadPicture(const DataAccessHandle& file, Matrix& picture)
{
    if (ImageIO::IsJpegXr(file))
        return TAV_FAILURE("A picture in a viewer folder cannot be JPEG XR.");

    ImageIO::Reader reader;
    reader.Open(file).IgnoreFailure(); // The read reports it.
    TAV_TRY(reader.Read({}, picture));

    // A codec that the file names for itself would win over the one that it is to be stored with.
    picture.GetMetadata().Remove(ImageIO::Option::ImageType);
    return TAV_SUCCESS();
}

} // namespace Tav::OpxVistrel
