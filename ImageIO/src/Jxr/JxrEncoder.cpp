#include "JxrEncoder.h"

#include "MemoryDataAccess.h"

#include <CoreUtils/Print.h>

#include <cmath>
#include <limits>

#include "DataAccessStream.h"
#include "JxrMemory.h"
#include "PixelFormats.h"
#include "Quantisation.h"

namespace Tav::ImageIO {

namespace {

constexpr U8 PlanarAlpha = 2;
constexpr float DotsPerInch = 96;

/// Blue-first pixels reach jxrlib this many rows at a time, red and blue exchanged, so that no copy of the whole image
/// is made. A multiple of jxrlib's 16 rows of macroblocks, as every band but the last must be.
constexpr uint32_t BandRows = 64;

/// Floats are coded on a logarithmic scale, on which a 0 beside a depth is an enormous step: without the finest band,
/// the pixels around it can be off by metres. Integer pixels go without that band, as they always have.
SUBBAND BandsFor(const PKPixelInfo& format)
{
    return format.bdBitDepth == BD_32F || format.bdBitDepth == BD_16F ? SB_ALL : SB_NO_FLEXBITS;
}

/// The number of rows to encode: all of them, unless the image is too large.
uint64_t LimitHeight(uint64_t width, uint64_t height)
{
    const uint64_t pixels = width * height;
    if (pixels <= JxrMaxPixels)
        return height;
    const uint64_t reduced = JxrMaxPixels / width;
    Print("  -------------------< JxrEncoder Encode WxH %lld > 2^31/8 TOO LARGE TO ENCODE.\n",
          static_cast<long long>(pixels));
    Print("  -------------------< NOTE! JxrEncoder Using reduced height %d instead of %lld\n",
          static_cast<int>(reduced), static_cast<long long>(height));
    return reduced;
}

/// Copies `count` pixels of three or four samples, exchanging the first and the third.
template <class Sample>
void CopySwapped(const Sample* from, Sample* to, uint64_t count, uint64_t channels)
{
    for (; count > 0; --count, from += channels, to += channels)
    {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        if (channels == 4)
            to[3] = from[3];
    }
}

/// What one encode needs of jxrlib; plain data, as jxrlib's work on it may be left without unwinding.
struct EncodeWork
{
    const uint8_t* pixels;
    uint32_t rowBytes;
    int32_t width;
    int32_t height;
    PKPixelFormatGUID format;
    PKPixelInfo info;
    CWMIStrCodecParam parameters;
    float quality;
    WMPStream* stream;
    uint8_t* band = nullptr; ///< when set, rows reach jxrlib through it, red and blue exchanged
    uint32_t bandRowBytes = 0;
    uint32_t sampleBytes = 0;
    uint32_t channels = 0;
    bool encoded = false;

    void operator()()
    {
        PKImageEncode* encoder = nullptr;
        if (Failed(PKImageEncode_Create_WMP(&encoder)))
            return;
        if (!Failed(encoder->Initialize(encoder, stream, &parameters, sizeof parameters)))
        {
            quality = ApplyQuality(quality, info, static_cast<size_t>(width), encoder->WMP.wmiSCP);
            encoder->WMP.wmiSCP_Alpha.uiDefaultQPIndex = parameters.uiDefaultQPIndexAlpha;
            encoded = !Failed(encoder->SetPixelFormat(encoder, format)) &&
                      !Failed(encoder->SetSize(encoder, width, height)) &&
                      !Failed(encoder->SetResolution(encoder, DotsPerInch, DotsPerInch)) &&
                      (band ? WriteBands(*encoder)
                            : !Failed(encoder->WritePixels(encoder, static_cast<U32>(height), const_cast<U8*>(pixels),
                                                           rowBytes)));
        }
        encoder->Release(&encoder);
    }

    bool WriteBands(PKImageEncode& encoder) const
    {
        if (Failed(encoder.WritePixelsBandedBegin(&encoder, nullptr)))
            return false;
        for (uint32_t first = 0; first < static_cast<uint32_t>(height); first += BandRows)
        {
            const uint32_t rows = std::min(BandRows, static_cast<uint32_t>(height) - first);
            for (uint32_t row = 0; row < rows; ++row)
            {
                const uint8_t* from = pixels + uint64_t{first + row} * rowBytes;
                uint8_t* to = band + uint64_t{row} * bandRowBytes;
                if (sampleBytes == sizeof(float))
                    CopySwapped(reinterpret_cast<const float*>(from), reinterpret_cast<float*>(to),
                                static_cast<uint64_t>(width), channels);
                else
                    CopySwapped(from, to, static_cast<uint64_t>(width), channels);
            }
            const bool last = first + rows == static_cast<uint32_t>(height);
            if (Failed(encoder.WritePixelsBanded(&encoder, rows, band, bandRowBytes, last)))
                return false;
        }
        return !Failed(encoder.WritePixelsBandedEnd(&encoder));
    }
};

/// `swapped` when the image has blue first but its format red first.
bool EncodePixels(const Matrix& image, bool swapped, const PKPixelFormatGUID& format, float& quality,
                  const DataAccessHandle& target)
{
    const uint64_t width = image.GetNumCols();
    const uint64_t height = LimitHeight(width, image.GetNumRows());
    if (height == 0 || image.GetNumRowBytes() > std::numeric_limits<U32>::max())
        return false;

    Matrix band;
    if (swapped && !band.SetCapacity(image.GetTypeSpec(), std::min<uint64_t>(BandRows, height), width).IsOk())
        return false;
    if (band.GetNumRowBytes() > std::numeric_limits<U32>::max())
        return false;

    DataAccessStream stream(target);
    EncodeWork work{.pixels = image.GetRow(0),
                    .rowBytes = static_cast<U32>(image.GetNumRowBytes()),
                    .width = static_cast<I32>(width),
                    .height = static_cast<I32>(height),
                    .format = format,
                    .info = LookUp(format),
                    .parameters = {},
                    .quality = quality,
                    .stream = &stream,
                    .band = band.GetRow(0),
                    .bandRowBytes = static_cast<U32>(band.GetNumRowBytes()),
                    .sampleBytes = static_cast<uint32_t>(image.GetTypeSpec().GetKindByteSize()),
                    .channels = image.GetNumChannels()};
    CWMIStrCodecParam& parameters = work.parameters;
    parameters.uiDefaultQPIndexAlpha = 1;
    parameters.cfColorFormat = YUV_444;
    parameters.bfBitstreamFormat = FREQUENCY;
    parameters.olOverlap = OL_ONE;
    parameters.sbSubband = BandsFor(work.info);
    parameters.bProgressiveMode = TRUE;
    parameters.uAlphaMode = work.info.grBit & PK_pixfmtHasAlpha ? PlanarAlpha : 0;

    const bool completed = WithJxrMemory(work);
    quality = work.quality;
    return completed && work.encoded && !stream.HasLostWrite();
}

/// Makes `out` an array of `count` bytes, in the file that the options name or else in memory.
void* MakeOutput(const PropertyContainer& options, uint64_t count, Array& out)
{
    const auto path = options.GetOr<String>(Option::BufferFilePath);
    if (path.IsEmpty())
        return MakeRoom(out, count);
    out = Array();
    void* data = out.SetCapacityFileMapped(path, false, TypeInfo::Of<uint8_t>(), 0, count, 0, true);
    return data && out.SetSize(count).IsOk() ? data : nullptr;
}

} // namespace

Status JxrEncoder::Encode(const PropertyContainer& options, const Matrix& image, Array& out, uint64_t reserve)
{
    constexpr const char* Failure = "Jxr: Failed to encode.";
    if (const float quality = options.GetOr(Option::Quality, m_quality); options.Has(Option::Quality))
        m_quality = std::isnan(quality) ? 1 : std::clamp(quality, 0.001f, 1.0f);

    // jxrlib reads as many bytes as the format has, so a pixel type that does not fit the image must not reach it.
    const TypeInfo& type = image.GetTypeSpec();
    const int32_t pixelType = GetPixelTypeForEncoding(options, image);
    const PKPixelFormatGUID format = PixelFormatForType(type.GetKind(), pixelType, image.GetNumChannels());
    if (!image.GetRow(0) || IsNone(format) || LookUp(format).cbitUnit != 8 * type.GetByteSize() ||
        type.GetKindByteSize() > sizeof(float) || (IsSharedExponent(pixelType) && type != TypeInfo::Of<uint8_t>(4)))
        return TAV_FAILURE(Failure);

    // A planar alpha would need the whole image again at the end, so those pixels are exchanged in a copy of it.
    const bool swapped = IsStoredSwapped(type.GetKind(), pixelType);
    const bool banded = swapped && !(LookUp(format).grBit & PK_pixfmtHasAlpha);
    Matrix pixels = image;
    if (swapped && !banded)
    {
        pixels.Realign(0, false);
        if (pixels.GetRow(0) == image.GetRow(0)) // There was no memory for a copy.
            return TAV_FAILURE(Failure);
        SwapRedAndBlue(pixels);
    }

    DataAccessHandle encoded;
    encoded.Attach(std::make_unique<MemoryDataAccess>());
    if (!EncodePixels(pixels, banded, format, m_quality, encoded))
        return TAV_FAILURE(Failure);

    // All of the stream counts: a planar alpha follows the image plane.
    void* start = MakeOutput(options, encoded->GetSize() + reserve, out);
    if (!start)
        return TAV_FAILURE(Failure);
    encoded->Read(0, encoded->GetSize(), start);
    return TAV_SUCCESS();
}

} // namespace Tav::ImageIO
