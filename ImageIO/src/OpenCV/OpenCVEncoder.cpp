/*
 * Encodes a matrix to a byte vector and then copies that to the caller's array with the requested
 * reserve. Shared-exponent pixels bound for HDR are written directly, and red-first 8-bit JPEG
 * input skips the conversion to OpenCV's order; the rest is converted first. An empty vector
 * stands for failure throughout, whereas a lack of memory signalled by `std::bad_alloc` is passed
 * on to the caller. Pyramid levels take a shorter way in, without conversion of their layout.
 */
#include "OpenCVEncoder.h"

#include "OpenCvAux.h"
#include "OptionUtils.h"
#include "Radiance.h"

#include "Jpeg/JpegWriter.h"

#include <CoreUtils/Print.h>

#include <opencv2/imgcodecs.hpp>

#include <new>
#include <vector>

namespace Tav::ImageIO {

namespace {

constexpr const char* NoRoom = "OpenCVEncoder: Failed to allocate output-buffer.";

int GetQualityPercent(const PropertyContainer& options)
{
    constexpr int Default = 95;
    if (!options.Has(Option::Quality))
        return Default;
    const float percent = options.GetOr(Option::Quality, 1.0f) * 100;
    // 0.5 gives 50, and 1.5 is capped at 100. A product of -1 or less, or NaN, fails the
    // comparison and gets the default, so the cast sees only values that fit an int. A product of
    // -0.5 still passes and truncates to 0.
    return percent > -1 ? static_cast<int>(std::min(percent, 100.0f)) : Default;
}

/// Whether the image is a JPEG's 8-bit pixels in red-first order, which libjpeg takes as they are, where OpenCV would
/// copy them in its blue-first order.
bool IsRedFirstJpeg(const PropertyContainer& options, const Matrix& image, const std::string& name)
{
    const int32_t layout = GetPixelTypeForEncoding(options, image);
    const uint64_t channels = image.GetNumChannels();
    // The last valid indices rather than the sizes: 639 for 640 columns. They are signed, so that
    // an empty image gives -1 instead of wrapping around.
    const auto right = static_cast<int64_t>(image.GetNumCols()) - 1,
               bottom = static_cast<int64_t>(image.GetNumRows()) - 1;
    return (name == ImageType::Jpg || name == ImageType::Jpeg) && image.GetTypeSpec().GetKind() == Kind::U8 &&
           ((layout == PixelType::Rgb && channels == 3) || (layout == PixelType::Rgba && channels == 4)) &&
           !GetSubFrame(options, right, bottom);
}

std::vector<uint8_t> EncodeRedFirstJpeg(const Matrix& image, int quality)
{
    // A view without a copy. Its row step goes along to the writer, since rows may be padded.
    const cv::Mat pixels = OpenCvAux::Wrap(image);
    return EncodeJpeg({pixels.data, static_cast<uint32_t>(pixels.rows), static_cast<uint32_t>(pixels.cols),
                       pixels.channels(), pixels.step[0], true},
                      quality);
}

/// Empty after a failure that OpenCV does not throw. A codec ignores a quality parameter that is not its own.
std::vector<uint8_t> EncodeMat(const cv::Mat& image, const std::string& name, int qualityParameter, int quality)
{
    if (name == ImageType::Jpg || name == ImageType::Jpeg)
    {
        cv::Mat bytes = image;
        // The target has another type, so OpenCV allocates new pixels and the caller's stay as
        // they are. Values are clamped, not scaled: a 16-bit 300 becomes 255.
        if (image.depth() != CV_8U)
            image.convertTo(bytes, CV_8U);
        return EncodeJpeg({bytes.data, static_cast<uint32_t>(bytes.rows), static_cast<uint32_t>(bytes.cols),
                           bytes.channels(), bytes.step[0]},
                          quality);
    }

    constexpr int HdrWithoutRuns = 0;
    const bool isHdr = name == ImageType::Hdr;
    std::vector<uint8_t> bytes;
    if (!cv::imencode("." + name, image, bytes,
                      isHdr ? std::vector{HdrWithoutRuns} : std::vector{qualityParameter, quality}))
        return {};

    // This codec goes through a temporary file, and does not notice when the last of it finds the disk full.
    if (isHdr && !Radiance::IsComplete(bytes))
        return {};
    return bytes;
}

bool CopyOut(const std::vector<uint8_t>& bytes, Array& out, uint64_t reserve)
{
    uint8_t* start = MakeRoom(out, bytes.size() + reserve);
    return start && Append(start, std::span(bytes));
}

} // namespace

Status OpenCVEncoder::Encode(const PropertyContainer& options, const Matrix& image, Array& out, uint64_t reserve)
{
    const std::string name = GetImageTypeForEncoding(options, image);
    // This check has to come before the conversion, where an unsupported type would make `Wrap`
    // throw.
    if (name.empty() || !OpenCvAux::CanConvertToOpenCv(options, image))
        return TAV_FAILURE(InvalidInput);

    // Such pixels already have the form that the file stores, so unpacking them to floats would
    // only cost time and memory.
    if (const int32_t layout = GetPixelTypeForEncoding(options, image);
        name == ImageType::Hdr && IsSharedExponent(layout))
        return Radiance::WriteSharedExponentImage(image, layout, out, reserve) ? TAV_SUCCESS() : TAV_FAILURE(NoRoom);

    std::vector<uint8_t> bytes;
    try
    {
        if (IsRedFirstJpeg(options, image, name))
            bytes = EncodeRedFirstJpeg(image, GetQualityPercent(options));
        else
            bytes = EncodeMat(OpenCvAux::ConvertMatToOpenCv(options, image), name,
                              name == ImageType::Webp ? cv::IMWRITE_WEBP_QUALITY : cv::IMWRITE_JPEG_QUALITY,
                              GetQualityPercent(options));
    }
    catch (const std::bad_alloc&)
    {
        // `std::bad_alloc` is a `std::exception` too. Without this earlier handler, a lack of
        // memory would be reported as a failed encode.
        throw;
    }
    catch (const std::exception& error)
    {
        // The vector is still empty here, because the throw came before its assignment, and the
        // check below turns that into a failed status.
        Print("%s", OpenCvAux::Describe(error).c_str());
    }
    if (bytes.empty())
    {
        Print("Encode Failed\n");
        return TAV_FAILURE("OpenCVEncoder: Failed to encode.");
    }
    return CopyOut(bytes, out, reserve) ? TAV_SUCCESS() : TAV_FAILURE(NoRoom);
}

Status WriterPriv::ConvertToArrayCV(const PropertyContainer& options, const cv::Mat& image, Array& out)
try
{
    // WebP does not know the JPEG parameter, and OpenCV's WebP codec is lossless when it gets no
    // quality of its own. Passing the WebP parameter here would make the levels lossy.
    const std::vector<uint8_t> bytes = EncodeMat(image, options.GetOr<std::string>(Option::ImageType),
                                                 cv::IMWRITE_JPEG_QUALITY, GetQualityPercent(options));
    if (bytes.empty())
        return TAV_FAILURE("Failed to encode image.");
    return CopyOut(bytes, out, 0) ? TAV_SUCCESS() : TAV_FAILURE(NoRoom);
}
catch (const std::bad_alloc&)
{
    throw;
}
catch (const std::exception& error)
{
    return TAV_FAILURE(OpenCvAux::Describe(error));
}

} // namespace Tav::ImageIO
