#include "PixelConversion.h"

#include "OpenCV/OpenCvAux.h"

#include <vector>

#include "JxrMemory.h"
#include "PixelFormats.h"

namespace Tav::ImageIO {

namespace {

PKPixelFormatGUID FormatOf(const TypeInfo& type, int32_t pixelType)
{
    return PixelFormatForType(type.GetKind(), pixelType, type.GetDim0());
}

/// jxrlib's conversion of every row, in place in `line`; plain data, as it may be left without unwinding.
struct ConvertWork
{
    PKPixelFormatGUID from;
    PKPixelFormatGUID to;
    const Matrix* image;
    Matrix* result;
    uint8_t* line;
    uint32_t lineBytes;
    bool converted = false;

    void operator()()
    {
        char extension[] = ".jxr";
        PKFormatConverter* converter = nullptr;
        if (Failed(PKCodecFactory_CreateFormatConverter(&converter)))
            return;
        converted = !Failed(converter->InitializeConvert(converter, from, extension, to));
        const PKRect oneRow{0, 0, static_cast<I32>(image->GetNumCols()), 1};
        for (uint64_t row = 0; converted && row < image->GetNumRows(); ++row)
        {
            std::copy_n(image->GetRow(row), image->GetNumRowBytes(), line);
            converted = !Failed(converter->Convert(converter, &oneRow, line, lineBytes));
            std::copy_n(line, result->GetNumRowBytes(), result->GetRow(row));
        }
        converter->Release(&converter);
    }
};

/// Changes the kind of the samples, or packs or unpacks them, as jxrlib does; it scales, and applies the sRGB curve
/// between floats and bytes.
bool ConvertSamples(Matrix& image, const PKPixelFormatGUID& from, const TypeInfo& type, const PKPixelFormatGUID& to)
{
    if (from == to && type == image.GetTypeSpec())
        return true;

    Matrix result;
    if (IsNone(to) || LookUp(to).cbitUnit != 8 * type.GetByteSize() ||
        !result.SetCapacity(type, image.GetNumRows(), image.GetNumCols()).IsOk())
        return false;

    // The converter works in place, so a row needs room for the wider of the two formats.
    std::vector<uint8_t> line(std::max(image.GetNumRowBytes(), result.GetNumRowBytes()));
    ConvertWork work{.from = from,
                     .to = to,
                     .image = &image,
                     .result = &result,
                     .line = line.data(),
                     .lineBytes = static_cast<uint32_t>(line.size())};
    if (!WithJxrMemory(work) || !work.converted)
        return false;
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
