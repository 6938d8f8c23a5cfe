/*
 * Translates types, channel orders and pixels between `Matrix` and `cv::Mat`. On the way in, a
 * matrix is wrapped as a view, cropped and reordered, or unpacked to floats if it has shared
 * exponents; a copy is made only where the values or their order change. On the way out, the image
 * is cropped and reordered likewise, then written into a fresh matrix that replaces the output at
 * the very end. The lookup tables are indexed by OpenCV's depth and by our pixel type, so their
 * order must follow those constants.
 */
#include "OpenCvAux.h"

#include "ImageIO/Hdr.h"
#include "OptionUtils.h"
#include "PixelWork.h"

#include <opencv2/imgproc.hpp>

#include <limits>
#include <mutex>

namespace Tav::ImageIO::OpenCvAux {

namespace {

/// By OpenCV's depth.
constexpr std::array<int32_t, 7> Kinds = {Kind::U8, Kind::I8, Kind::U16, Kind::I16, Kind::I32, Kind::F32, Kind::F64};

/// By target and then source: grey, RGB, RGBA, BGR, BGRA.
constexpr int ConversionCodes[5][5] = {
    {NoConversion, cv::COLOR_RGB2GRAY, cv::COLOR_RGBA2GRAY, cv::COLOR_BGR2GRAY, cv::COLOR_BGRA2GRAY},
    {cv::COLOR_GRAY2RGB, NoConversion, cv::COLOR_RGBA2RGB, cv::COLOR_BGR2RGB, cv::COLOR_BGRA2RGB},
    {cv::COLOR_GRAY2RGBA, NoConversion, NoConversion, cv::COLOR_BGR2RGBA, cv::COLOR_BGRA2RGBA},
    {cv::COLOR_GRAY2BGR, cv::COLOR_RGB2BGR, cv::COLOR_RGBA2BGR, NoConversion, cv::COLOR_BGRA2BGR},
    {cv::COLOR_GRAY2BGRA, NoConversion, cv::COLOR_RGBA2BGRA, cv::COLOR_BGR2BGRA, NoConversion},
};

cv::Mat ChangeLayout(const cv::Mat& image, int32_t target, int32_t source)
{
    const int code = PixelTypeConversionCode(target, source);
    // The result then shares the input's pixels, so callers must neither write to it nor let it
    // outlive them.
    if (code == NoConversion)
        return image;
    cv::Mat converted;
    cv::cvtColor(image, converted, code);
    return converted;
}

cv::Mat UnpackToBgr(const Matrix& image, int32_t pixelType)
{
    cv::Mat values(Wrap(image).size(), CV_32FC3);
    // Unpacked values keep the stored order. For `Rgbe`, blue is at 2 and red at 2 - 2 = 0;
    // otherwise blue is at 0 and red at 2. Green is at 1 either way.
    const size_t blue = pixelType == PixelType::Rgbe ? 2 : 0;
    ForEachRow(image, [&](uint64_t row) {
        const auto* pixels = image.GetRow<HdrPixel>(row);
        std::transform(pixels, pixels + values.cols, values.ptr<cv::Vec3f>(static_cast<int>(row)),
                       [blue](const HdrPixel& pixel) {
                           const std::array<float, 3> value = HdrUnpackPixel(pixel.data());
                           return cv::Vec3f(value[blue], value[1], value[2 - blue]);
                       });
    });
    return values;
}

} // namespace

void KeepToCallingThread()
{
    static std::once_flag once;
    std::call_once(once, [] { cv::setNumThreads(0); });
}

std::string Describe(const std::exception& error)
{
    const auto* own = dynamic_cast<const cv::Exception*>(&error);
    return own ? own->err : error.what();
}

int KindToDepth(int32_t kind)
{
    // The position in the table is the depth itself. As u32 passes for i32, OpenCV sees values
    // from 2^31 up as negative.
    const auto found = std::find(Kinds.begin(), Kinds.end(), kind == Kind::U32 ? Kind::I32 : kind);
    return found == Kinds.end() ? -1 : static_cast<int>(found - Kinds.begin());
}

TypeInfo DepthToTypeInfo(int depth, int channels)
{
    // The count has to fit the 8 bits of the cast below, where 256 would wrap to 0.
    if (depth < 0 || depth >= std::ssize(Kinds) || channels > std::numeric_limits<uint8_t>::max())
        return {};
    return {Kinds[depth], static_cast<uint8_t>(channels), 1};
}

int TypeInfoToOpenCvType(const TypeInfo& type)
{
    const int depth = KindToDepth(type.GetKind());
    // OpenCV knows channels but no matrix-valued elements, hence the second dimension of 1.
    return type.IsValid() && type.GetDim1() == 1 && depth >= 0 ? CV_MAKETYPE(depth, type.GetDim0()) : -1;
}

int32_t PixelTypeFromChannels(int channels)
{
    switch (channels)
    {
    case 1:
        return PixelType::Grey;
    case 3:
        return PixelType::Bgr;
    case 4:
        return PixelType::Bgra;
    default:
        return PixelType::Unknown;
    }
}

int PixelTypeConversionCode(int32_t target, int32_t source)
{
    const auto isPlain = [](int32_t type) { return type >= PixelType::Grey && type <= PixelType::Bgra; };
    // Both types index the table directly, so `Grey` to `Bgra` must be numbered 0 to 4 in its
    // order. The range check keeps other types from reading outside it.
    return isPlain(target) && isPlain(source) ? ConversionCodes[target][source] : NoConversion;
}

cv::Mat Wrap(const Matrix& image)
{
    KeepToCallingThread();
    const int type = TypeInfoToOpenCvType(image.GetTypeSpec());
    // Throws for a type that OpenCV lacks, and for sizes that the casts to int below would cut
    // off.
    CV_Assert(type >= 0 && std::max(image.GetNumRows(), image.GetNumCols()) <= std::numeric_limits<int>::max());
    return {static_cast<int>(image.GetNumRows()), static_cast<int>(image.GetNumCols()), type, image.GetRow(0),
            image.GetNumRowBytes()};
}

Status Wrap(const cv::Mat& image, Matrix& out)
{
    return out.SetCapacityExternal(DepthToTypeInfo(image.depth(), image.channels()), image.rows, image.cols, image.step,
                                   image.data);
}

cv::Mat Crop(const PropertyContainer& options, const cv::Mat& image)
{
    // `GetSubFrame` takes the last column and row, not the counts.
    const std::optional<Rectangle> crop = GetSubFrame(options, image.cols - 1, image.rows - 1);
    // A crop keeps the row step of the whole image, so its rows are not contiguous in memory.
    return crop ? image(cv::Rect(crop->x, crop->y, crop->width, crop->height)) : image;
}

bool CanConvertToOpenCv(const PropertyContainer& options, const Matrix& image)
{
    if (image.IsEmpty() || !image.GetRow(0) || TypeInfoToOpenCvType(image.GetTypeSpec()) < 0)
        return false;
    // Unpacking reads four bytes for each pixel, so a claim of shared exponents on any other type
    // must be refused here.
    return !IsSharedExponent(GetPixelTypeForEncoding(options, image)) ||
           image.GetTypeSpec() == TypeInfo::Of<uint8_t>(4);
}

cv::Mat ConvertMatToOpenCv(const PropertyContainer& options, const Matrix& image)
{
    const int32_t pixelType = GetPixelTypeForEncoding(options, image);
    if (IsSharedExponent(pixelType))
        return UnpackToBgr(image, pixelType);

    // The target follows from the channel count, so the count stays the same: three channels of
    // RGB become BGR, and four of RGBA become BGRA.
    return ChangeLayout(Crop(options, Wrap(image)), PixelTypeFromChannels(image.GetNumChannels()), pixelType);
}

Status ConvertOpenCvToMat(const PropertyContainer& options, int32_t sourcePixelType, const cv::Mat& image, Matrix& out)
{
    return ConvertOpenCvToMat(__PRETTY_FUNCTION__, options, sourcePixelType, false, image, out);
}

Status ConvertOpenCvToMat(const char* operation, const PropertyContainer& options, int32_t sourcePixelType, bool narrow,
                          const cv::Mat& image, Matrix& out)
try
{
    if (image.empty())
        return TAV_FAILURE_IN(operation, "OpenCVDecoder: Have no data to decode.");

    const int32_t pixelType = options.GetOr(Option::PixelType, PixelType::Unknown);
    const cv::Mat work = ChangeLayout(Crop(options, image), pixelType, sourcePixelType);
    // Other depths ignore the request, so float samples stay float.
    narrow = narrow && work.depth() == CV_16U;
    const int depth = narrow ? CV_8U : work.depth();

    Matrix result;
    if (Status status = result.SetCapacity(DepthToTypeInfo(depth, work.channels()), work.rows, work.cols);
        !status.IsOk())
    {
        status.Prepend("OpenCVEncoder: Failed to decode.\n");
        return status;
    }
    // The view must match the size, depth and channels of the conversion's output. Only then does
    // `convertTo` write into the matrix; otherwise it would allocate pixels of its own and leave
    // `result` unfilled.
    cv::Mat pixels = Wrap(result);
    // 32768 becomes 128. 65535 gives 255.996, which rounds to 256 and is clamped to 255.
    work.convertTo(pixels, depth, narrow ? 1.0 / 256 : 1.0);
    // `out` is first touched here, after all that can throw in OpenCV, which is how a failure
    // leaves it alone.
    AdoptPixels(std::move(result), out);
    return TAV_SUCCESS_IN(operation);
}
catch (const std::exception&)
{
    // Running out of memory ends here too, as a status, unlike in the encoder, which rethrows it.
    return TAV_FAILURE_IN(operation, "OpenCVDecoder: Failed to create requested output-image.");
}

} // namespace Tav::ImageIO::OpenCvAux
