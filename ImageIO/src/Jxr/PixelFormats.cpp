#include <algorithm>

#include "PixelFormats.h"

namespace Tav::ImageIO {

namespace {

struct Format
{
    const PKPixelFormatGUID* id;
    int32_t kind;
    uint8_t channels;
    int32_t pixelType;
};

// Where two formats hold the same pixels, the first is the one that is written.
constexpr Format Formats[] = {
    {&GUID_PKPixelFormat8bppGray, Kind::U8, 1, PixelType::Grey},
    {&GUID_PKPixelFormat16bppGray, Kind::U16, 1, PixelType::Grey},
    {&GUID_PKPixelFormat32bppGrayFixedPoint, Kind::U32, 1, PixelType::Grey},
    {&GUID_PKPixelFormat32bppGrayFloat, Kind::F32, 1, PixelType::Grey},
    {&GUID_PKPixelFormat24bppRGB, Kind::U8, 3, PixelType::Rgb},
    {&GUID_PKPixelFormat48bppRGB, Kind::U16, 3, PixelType::Rgb},
    {&GUID_PKPixelFormat96bppRGBFloat, Kind::F32, 3, PixelType::Rgb},
    {&GUID_PKPixelFormat32bppRGBA, Kind::U8, 4, PixelType::Rgba},
    {&GUID_PKPixelFormat64bppRGBA, Kind::U16, 4, PixelType::Rgba},
    {&GUID_PKPixelFormat128bppRGBAFloat, Kind::F32, 4, PixelType::Rgba},
    {&GUID_PKPixelFormat128bppPRGBAFloat, Kind::F32, 4, PixelType::Rgba},
    {&GUID_PKPixelFormat24bppBGR, Kind::U8, 3, PixelType::Bgr},
    {&GUID_PKPixelFormat32bppBGRA, Kind::U8, 4, PixelType::Bgra},
    {&GUID_PKPixelFormat32bppRGBE, Kind::U8, 4, PixelType::Rgbe},
    {&GUID_PKPixelFormat24bpp3Channels, Kind::U8, 3, PixelType::MultiChannel},
    {&GUID_PKPixelFormat32bpp4Channels, Kind::U8, 4, PixelType::MultiChannel},
    {&GUID_PKPixelFormat40bpp5Channels, Kind::U8, 5, PixelType::MultiChannel},
    {&GUID_PKPixelFormat48bpp6Channels, Kind::U8, 6, PixelType::MultiChannel},
    {&GUID_PKPixelFormat56bpp7Channels, Kind::U8, 7, PixelType::MultiChannel},
    {&GUID_PKPixelFormat64bpp8Channels, Kind::U8, 8, PixelType::MultiChannel},
    {&GUID_PKPixelFormat48bpp3Channels, Kind::U16, 3, PixelType::MultiChannel},
    {&GUID_PKPixelFormat64bpp4Channels, Kind::U16, 4, PixelType::MultiChannel},
    {&GUID_PKPixelFormat80bpp5Channels, Kind::U16, 5, PixelType::MultiChannel},
    {&GUID_PKPixelFormat96bpp6Channels, Kind::U16, 6, PixelType::MultiChannel},
    {&GUID_PKPixelFormat112bpp7Channels, Kind::U16, 7, PixelType::MultiChannel},
    {&GUID_PKPixelFormat128bpp8Channels, Kind::U16, 8, PixelType::MultiChannel},
};

int32_t StoredKind(int32_t kind)
{
    switch (kind)
    {
    case Kind::U16:
    case Kind::I16:
        return Kind::U16;
    case Kind::U32:
    case Kind::I32:
        return Kind::U32;
    case Kind::F32:
        return Kind::F32;
    default:
        return Kind::U8;
    }
}

PKPixelFormatGUID Find(int32_t kind, int32_t pixelType, uint32_t channels)
{
    for (const Format& format : Formats)
    {
        if (format.kind == kind && format.pixelType == pixelType && format.channels == channels)
            return *format.id;
    }
    return GUID_PKPixelFormatDontCare;
}

/// The format for a number of channels, whatever they mean. There are no multi-channel formats of floats.
PKPixelFormatGUID FindByChannels(int32_t kind, uint32_t channels)
{
    if (kind == Kind::F32)
        return Find(kind, channels == 3 ? PixelType::Rgb : PixelType::Rgba, channels);
    return Find(kind, PixelType::MultiChannel, channels);
}

} // namespace

Status GetTavPixInfo(const PKPixelFormatGUID& format, TypeInfo& type, int32_t& pixelType)
{
    for (const Format& known : Formats)
    {
        if (*known.id == format)
        {
            type = TypeInfo(known.kind, known.channels, 1);
            pixelType = known.pixelType;
            return TAV_SUCCESS();
        }
    }
    pixelType = PixelType::MultiChannel;
    return TAV_FAILURE("ImageIO: Unsupported image-format in encoded data.");
}

PKPixelFormatGUID PixelFormatForType(int32_t elementKind, int32_t pixelType, uint32_t channels)
{
    const int32_t kind = StoredKind(elementKind);
    switch (pixelType)
    {
    case PixelType::Grey:
    case PixelType::Rgb:
    case PixelType::Rgba:
        return Find(kind, pixelType, PixelTypeChannelCount(pixelType));
    case PixelType::Bgr:
    case PixelType::Bgra:
        return kind == Kind::U8 ? Find(kind, pixelType, PixelTypeChannelCount(pixelType))
                                : FindByChannels(kind, channels);
    case PixelType::Rgbe:
    case PixelType::Bgre:
        return kind == Kind::U8 ? GUID_PKPixelFormat32bppRGBE : FindByChannels(kind, channels);
    case PixelType::MultiChannel:
        return channels == 1 ? Find(kind, PixelType::Grey, 1) : FindByChannels(kind, channels);
    default:
        return GUID_PKPixelFormatDontCare;
    }
}

bool IsNone(const PKPixelFormatGUID& format)
{
    return format == GUID_PKPixelFormatDontCare;
}

PKPixelInfo LookUp(const PKPixelFormatGUID& format)
{
    PKPixelInfo info{.pGUIDPixFmt = &format};
    if (Failed(PixelFormatLookup(&info, LOOKUP_FORWARD)))
        return {};
    return info;
}

bool IsStoredSwapped(int32_t elementKind, int32_t pixelType)
{
    return pixelType == PixelType::Bgre ||
           (elementKind == Kind::F32 && (pixelType == PixelType::Bgr || pixelType == PixelType::Bgra));
}

void SwapRedAndBlue(const Matrix& image)
{
    const uint64_t sampleBytes = image.GetTypeSpec().GetKindByteSize();
    const uint64_t pixelBytes = image.GetTypeSpec().GetByteSize();
    for (uint64_t row = 0; row < image.GetNumRows(); ++row)
    {
        uint8_t* pixel = image.GetRow(row);
        for (uint64_t col = image.GetNumCols(); col > 0; --col, pixel += pixelBytes)
            std::swap_ranges(pixel, pixel + sampleBytes, pixel + 2 * sampleBytes);
    }
}

} // namespace Tav::ImageIO
