#include "PixelConversion.h"

#include "OpenCV/OpenCvAux.h"

#include <vector>

#include "PixelFormats.h"

namespace Tav::ImageIO {

namespace {

PKPixelFormatGUID FormatOf(const TypeInfo& type, int32_t pixelType)
{
    return PixelFormatForType(type.GetKind(), pixelType, type.GetDim0());
}

/// Changes the kind of the samples, or packs or unpacks them, as jxrlib does; it scales, and applies the sRGB curve
/// between floats and bytes.
bool ConvertSamples(Matrix& image, const PKPixelFormatGUID& from, const TypeInfo& type, const PKPixelFormatGUID& to)
{
    if (from == to && type == image.GetTypeSpec())
        return true;

    char extension[] = ".jxr";
    const JxrPtr<PKFormatConverter> converter = MakeJxr(PKCodecFactory_CreateFormatConverter);
    Matrix result;
    if (IsNone(to) || LookUp(to).cbitUnit != 8 * type.GetByteSize() || !converter ||
        Failed(converter->InitializeConvert(converter.get(), from, extension, to)) ||
        !result.SetCapacity(type, image.GetNumRows(), image.GetNumCols()).IsOk())
        return false;

    // The converter works in place, so a row needs room for the wider of the two formats.
    std::vector<uint8_t> line(std::max(image.GetNumRowBytes(), result.GetNumRowBytes()));
    const PKRect oneRow{0, 0, static_cast<I32>(image.GetNumCols()), 1};
    for (uint64_t row = 0; row < image.GetNumRows(); ++row)
    {
        std::copy_n(image.GetRow(row), image.GetNumRowBytes(), line.data());
        if (Failed(converter->Convert(converter.get(), &oneRow, line.data(), static_cast<U32>(line.size()))))
            return false;
        std::copy_n(line.data(), result.GetNumRowBytes(), result.GetRow(row));
    }
    image = result;
    return true;
}

/// Between grey, RGB, RGBA, BGR and BGRA.
bool ConvertLayout(Matrix& image, int32_t from, int32_t to)
{
    if (from == to)
        return true;
    if (OpenCvAux::PixelTypeConversionCode(to, from) == OpenCvAux::NoConversion)
        return from == PixelType::Rgb && ConvertLayout(image, from, PixelType::Bgr) &&
               ConvertLayout(image, PixelType::Bgr, to);

    PropertyContainer options;
    options.Set(Option::PixelType, to);
    return OpenCvAux::ConvertOpenCvToMat(options, from, OpenCvAux::Wrap(image), image).IsOk();
}

/// Channels without a meaning are taken in their order, as many as are wanted.
bool TakeFirstChannels(Matrix& image, const TypeInfo& type)
{
    const bool narrow = type.GetKindByteSize() == 1 && image.GetTypeSpec().GetKindByteSize() == 2;
    Matrix result;
    if (type.GetDim0() > image.GetNumChannels() ||
        (!narrow && type.GetKindByteSize() != image.GetTypeSpec().GetKindByteSize()) ||
        !result.SetCapacity(type, image.GetNumRows(), image.GetNumCols()).IsOk())
        return false;

    cv::Mat source = OpenCvAux::Wrap(image), target = OpenCvAux::Wrap(result);
    source.convertTo(source, target.depth(), narrow ? 1.0 / 256 : 1.0);
    std::vector<int> sourceAndTarget;
    for (int channel = 0; channel < target.channels(); ++channel)
        sourceAndTarget.insert(sourceAndTarget.end(), 2, channel);
    cv::mixChannels(source, target, sourceAndTarget);
    image = result;
    return true;
}

} // namespace

bool ConvertDecodedPixels(Matrix& image, int32_t pixelType, const TypeInfo& wantedType, int32_t wantedPixelType)
try
{
    const PKPixelFormatGUID stored = FormatOf(image.GetTypeSpec(), pixelType);
    const PKPixelFormatGUID wanted = FormatOf(wantedType, wantedPixelType);
    if (wanted == stored || IsSharedExponent(wantedPixelType))
    {
        if (!ConvertSamples(image, stored, wantedType, wanted))
            return false;
        if (IsStoredSwapped(wantedType.GetKind(), wantedPixelType))
            SwapRedAndBlue(image);
        return true;
    }
    if (pixelType == PixelType::MultiChannel)
        return TakeFirstChannels(image, wantedType);

    const int32_t plainLayout = IsSharedExponent(pixelType) ? PixelType::Rgb : pixelType;
    const TypeInfo plainType(wantedType.GetKind(), PixelTypeChannelCount(plainLayout), 1);
    return ConvertSamples(image, stored, plainType, FormatOf(plainType, plainLayout)) &&
           ConvertLayout(image, plainLayout, wantedPixelType);
}
catch (const std::exception&)
{
    return false;
}

} // namespace Tav::ImageIO
