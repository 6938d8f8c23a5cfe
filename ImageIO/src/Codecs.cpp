/*
 * Chooses the codec: decoding goes by the data's first four bytes, encoding by the image type's
 * name.
 */
#include "Codecs.h"

#include "Jxr/JxrDecoder.h"
#include "Jxr/JxrEncoder.h"
#include "OpenCV/OpenCVDecoder.h"
#include "OpenCV/OpenCVEncoder.h"
#include "OptionUtils.h"

namespace Tav::ImageIO {

std::shared_ptr<IfcImageDecoder> CreateDecoder(uint32_t signature)
{
    if (signature == JxrDecoder::Signature)
        return std::make_shared<JxrDecoder>();
    // Whatever does not carry the JPEG XR signature goes to OpenCV, so unknown data is not refused
    // here.
    return std::make_shared<OpenCVDecoder>();
}

std::shared_ptr<IfcImageEncoder> CreateEncoder(const PropertyContainer& options, const Matrix& image)
{
    using namespace ImageType;
    const std::string name = GetImageTypeForEncoding(options, image);
    if (name == Jxr)
        return std::make_shared<JxrEncoder>();
    for (const char* known : {Jpeg, Jpg, Png, Tif, Tiff, Bmp, Hdr, Exr, Webp})
    {
        // The comparison is exact, so "JPEG" matches nothing and ends in null.
        if (name == known)
            return std::make_shared<OpenCVEncoder>();
    }
    return nullptr;
}

} // namespace Tav::ImageIO
