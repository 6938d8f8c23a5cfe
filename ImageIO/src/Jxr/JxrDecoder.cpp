/*
 * Opens a JPEG XR file by probing its headers through SandboxedJxr, and later decodes it at a
 * chosen scale, region and pixel type. Open first closes the previous image, then checks the
 * metadata tree, then the image headers; the size and type getters answer from what that left in
 * Impl. Decode settles the target pixel format before any pixel is decoded. DecodeRegion then lets
 * the decoder do what it can of the reduction, PickPixels drops pixels for the rest and cuts out
 * the region, and the result is converted and handed over.
 */
#include "JxrDecoder.h"

#include "MemoryDataAccess.h"
#include "OptionUtils.h"
#include "PixelConversion.h"
#include "PixelWork.h"
#include "Trailer.h"

#include "PixelFormats.h"
#include "Sandbox.h"

namespace Tav::ImageIO {

namespace {

using JxrHelper::Reduce;

/// Keeps a region of `image` as it would be after `reduction` more halvings that drop pixels.
bool PickPixels(Matrix& image, unsigned reduction, const Rectangle& region)
{
    // The region lies within the reduced image, so one as large as the decoded image covers all of
    // it and nothing needs copying.
    if (image.GetNumCols() == uint64_t(region.width) && image.GetNumRows() == uint64_t(region.height))
        return true;

    Matrix result;
    if (!result.SetCapacity(image.GetTypeSpec(), region.height, region.width).IsOk())
        return false;
    const uint64_t pixelBytes = image.GetTypeSpec().GetByteSize();
    for (uint64_t row = 0; row < result.GetNumRows(); ++row)
    {
        // Region coordinates count pixels after the remaining halvings, so they are scaled up to
        // find the source: with 2 halvings left, row 3 of the result comes from row 12.
        const uint8_t* in = image.GetRow((region.y + row) << reduction);
        uint8_t* out = result.GetRow(row);
        for (uint64_t col = 0; col < result.GetNumCols(); ++col)
            out = std::copy_n(in + ((region.x + col) << reduction) * pixelBytes, pixelBytes, out);
    }
    image = result;
    return true;
}

} // namespace

struct JxrDecoder::Impl
{
    static Status InitMetadata(std::span<const uint8_t> data);
    Status InitDecoder(std::span<const uint8_t> data);
    Status Decode(const PropertyContainer& options, Matrix& out) const;
    Status DecodeRegion(const PropertyContainer& options, Matrix& out) const;
    unsigned GetMaxReduction(unsigned wanted) const;

    std::unique_ptr<SandboxedJxr> encoded; // Null while closed.
    JxrHeaders headers;
    TypeInfo type;
    int32_t pixelType = PixelType::Unknown;
};

// The tree is the reader's business, but one that is damaged is the best sign there is that the image may be too.
Status JxrDecoder::Impl::InitMetadata(std::span<const uint8_t> data)
{
    MemoryDataAccess source(data);
    Trailer trailer;
    // The size is compared first because the unsigned subtraction would wrap for data shorter than
    // a trailer. Data without a trailer is accepted, since the tree is optional.
    if (data.size() < sizeof trailer || !ReadValue(source, data.size() - sizeof trailer, trailer) ||
        !trailer.HasMagic())
        return TAV_SUCCESS();

    Array metadata;
    if (!ReadBytes(source, {trailer.metadataOffset, data.size() - sizeof trailer}, metadata))
        return TAV_FAILURE("Bad metadata");
    // The tree goes into a temporary and only the status survives.
    return PropertyContainer().Deserialize(metadata);
}

Status JxrDecoder::Impl::InitDecoder(std::span<const uint8_t> data)
{
    constexpr const char* Damaged = "Failed to initialize the JXR-decoder.";
    auto sandboxed = std::make_unique<SandboxedJxr>(data);
    JxrHeaders read;
    TAV_TRY(sandboxed->Probe(read));
    if (!read.opened)
        return TAV_FAILURE(Damaged);
    // This relies on the order of jxrlib's enumeration, where YUV_420, YUV_422, YUV_444 and CMYK
    // are consecutive.
    if (read.colorFormat >= YUV_420 && read.colorFormat <= CMYK)
        return TAV_FAILURE("Unsupported color-mode in the compressed data.");
    TAV_TRY(GetTavPixInfo(read.format, type, pixelType));
    if (!read.consistent)
        return TAV_FAILURE(Damaged);

    // Set only after every check has passed, so that Decode refuses to run after a failed open.
    encoded = std::move(sandboxed);
    headers = read;
    return TAV_SUCCESS();
}

Status JxrDecoder::Impl::Decode(const PropertyContainer& options, Matrix& out) const
{
    if (!encoded)
        return TAV_FAILURE("JXR-decoder uninitailized.");

    int32_t kind = options.GetOr(Option::TypeInfo, type.GetKind());
    int32_t layout = options.GetOr(Option::PixelType, pixelType);
    uint8_t channels = PixelTypeChannelCount(layout);
    // A requested layout without a fixed channel count gives way to the file's own layout and
    // channels, while a requested kind is kept.
    if (channels == 0)
    {
        layout = pixelType;
        channels = type.GetDim0();
    }
    // Only multichannel files fall back, to 8-bit RGB; for others, a combination without a pixel
    // format is an error.
    if (IsNone(PixelFormatForType(kind, layout, channels)))
    {
        if (pixelType != PixelType::MultiChannel)
            return TAV_FAILURE("Failed to JXR-decode. Unknown/Unsupported color-mode");
        kind = Kind::U8;
        layout = PixelType::Rgb;
        channels = 3;
    }

    Matrix image;
    const Status decoded = DecodeRegion(options, image);
    if (!decoded.IsOk())
        return decoded;
    if (!ConvertDecodedPixels(image, pixelType, TypeInfo(kind, channels, 1), layout))
        return TAV_FAILURE(JxrDecodeFailed);
    AdoptPixels(std::move(image), out);
    return TAV_SUCCESS();
}

Status JxrDecoder::Impl::DecodeRegion(const PropertyContainer& options, Matrix& out) const
{
    // The remainder keeps the shifts in PickPixels below 64, so a factor of 65 acts as 1. A
    // pyramid starts from the full size.
    const unsigned reduction = options.Has(Option::Pyramid) ? 0 : options.GetOr<uint64_t>(Option::ReductionFactor) % 64;
    const auto cols = static_cast<int32_t>(Reduce(headers.width, reduction));
    const auto rows = static_cast<int32_t>(Reduce(headers.height, reduction));
    // A subframe is given in pixels of the reduced image, not of the full one.
    const Rectangle region = GetSubFrame(options, cols, rows).value_or(Rectangle{0, 0, cols, rows});

    // For 4000 x 3000 pixels and a reduction of 6, the decoder does 4 halvings and PickPixels the
    // other 2, taking every fourth pixel.
    const unsigned whileDecoding = GetMaxReduction(reduction);
    TAV_TRY(encoded->Decode(whileDecoding, type, Reduce(headers.height, whileDecoding),
                            Reduce(headers.width, whileDecoding), out));
    if (!PickPixels(out, reduction - whileDecoding, region))
        return TAV_FAILURE(JxrDecodeFailed);
    return TAV_SUCCESS();
}

unsigned JxrDecoder::Impl::GetMaxReduction(unsigned wanted) const
{
    if (headers.colorFormat == CF_RGBE) // jxrlib reduces these to the wrong values.
        return 0;

    // Otherwise it goes down to one pixel per macroblock. It infers the scale from the reduced size, which is certain
    // only while neither side has become shorter than the scale.
    unsigned reduction = std::min(wanted, 4u);
    // With a shorter side of 100 and 4 wanted, 256 is too long but 64 fits, which gives 3. The
    // loop stops at 0 at the latest, provided that neither side is 0.
    while (std::min(headers.width, headers.height) < uint64_t{1} << 2 * reduction)
        --reduction;
    return reduction;
}

JxrDecoder::JxrDecoder() : m_impl(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to destroy it.
JxrDecoder::~JxrDecoder() = default;

Status JxrDecoder::Open(const Array& encoded, int32_t, ByteRange range)
{
    Close();
    const std::span<const uint8_t> bytes = BytesOf(encoded, range);
    if (bytes.empty())
        return TAV_FAILURE("Invalid input. 'rEncodedBuffer' seems to be empty or wrong type (int8/uint8).");
    TAV_TRY(Impl::InitMetadata(bytes));
    return m_impl->InitDecoder(bytes);
}

Status JxrDecoder::Open(const DataAccessHandle& source, int32_t flags, ByteRange range)
{
    Close();
    if (!source.IsValid())
        return TAV_FAILURE("Jxrdecoder: Failed to open. Invalid data-access-handle");
    if (source->GetSize() == 0)
        return TAV_FAILURE("JxrDecoder: Failed to open. No data.");

    Array bytes;
    if (!ReadBytes(*source.Get(), range.OrWhole(source->GetSize()), bytes))
        return TAV_FAILURE("JxrDecoder: Failed to read data.");
    // The range has been applied by now, hence the empty one. The array ends with this call, so
    // nothing kept may point into it.
    return Open(bytes, flags, {});
}

uint64_t JxrDecoder::GetWidth() const
{
    // The full width from the headers, whatever reduction Decode is asked for.
    return m_impl->headers.width;
}

uint64_t JxrDecoder::GetHeight() const
{
    return m_impl->headers.height;
}

int32_t JxrDecoder::GetPixelType() const
{
    return m_impl->pixelType;
}

TypeInfo JxrDecoder::GetTypeInfo() const
{
    return m_impl->type;
}

Status JxrDecoder::Decode(const PropertyContainer& options, Matrix& out)
{
    return m_impl->Decode(options, out);
}

// Replaces the contents but keeps the Impl itself, so the getters can still be called while
// closed.
void JxrDecoder::Close()
{
    *m_impl = {};
}

} // namespace Tav::ImageIO
