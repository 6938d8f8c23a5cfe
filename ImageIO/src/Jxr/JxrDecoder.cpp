#include "JxrDecoder.h"

#include "MemoryDataAccess.h"
#include "OptionUtils.h"
#include "PixelConversion.h"
#include "PixelWork.h"
#include "Trailer.h"

#include "JxrImage.h"
#include "PixelFormats.h"

namespace Tav::ImageIO {

namespace {

/// Keeps a region of `image` as it would be after `reduction` more halvings that drop pixels.
bool PickPixels(Matrix& image, unsigned reduction, const Rectangle& region)
{
    if (image.GetNumCols() == uint64_t(region.width) && image.GetNumRows() == uint64_t(region.height))
        return true;

    Matrix result;
    if (!result.SetCapacity(image.GetTypeSpec(), region.height, region.width).IsOk())
        return false;
    const uint64_t pixelBytes = image.GetTypeSpec().GetByteSize();
    for (uint64_t row = 0; row < result.GetNumRows(); ++row)
    {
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
    bool DecodeRegion(const PropertyContainer& options, Matrix& out) const;

    Array owner;
    std::span<const uint8_t> bytes; // Empty while closed.
    uint64_t width = 0;
    uint64_t height = 0;
    TypeInfo type;
    int32_t pixelType = PixelType::Unknown;
};

// The tree is the reader's business, but one that is damaged is the best sign there is that the image may be too.
Status JxrDecoder::Impl::InitMetadata(std::span<const uint8_t> data)
{
    MemoryDataAccess source(data);
    Trailer trailer;
    if (data.size() < sizeof trailer || !ReadValue(source, data.size() - sizeof trailer, trailer) ||
        !trailer.HasMagic())
        return TAV_SUCCESS();

    Array metadata;
    if (!ReadBytes(source, {trailer.metadataOffset, data.size() - sizeof trailer}, metadata))
        return TAV_FAILURE("Bad metadata");
    return PropertyContainer().Deserialize(metadata);
}

Status JxrDecoder::Impl::InitDecoder(std::span<const uint8_t> data)
{
    constexpr const char* Damaged = "Failed to initialize the JXR-decoder.";
    JxrImage image(data);
    if (!image.Open())
        return TAV_FAILURE(Damaged);
    if (image.GetColorFormat() >= YUV_420 && image.GetColorFormat() <= CMYK)
        return TAV_FAILURE("Unsupported color-mode in the compressed data.");
    TAV_TRY(GetTavPixInfo(image.GetFormat(), type, pixelType));
    if (!image.IsConsistent())
        return TAV_FAILURE(Damaged);

    bytes = data;
    width = image.GetWidth();
    height = image.GetHeight();
    return TAV_SUCCESS();
}

Status JxrDecoder::Impl::Decode(const PropertyContainer& options, Matrix& out) const
{
    if (bytes.empty())
        return TAV_FAILURE("JXR-decoder uninitailized.");

    int32_t kind = options.GetOr(Option::TypeInfo, type.GetKind());
    int32_t layout = options.GetOr(Option::PixelType, pixelType);
    uint8_t channels = PixelTypeChannelCount(layout);
    if (channels == 0)
    {
        layout = pixelType;
        channels = type.GetDim0();
    }
    if (IsNone(PixelFormatForType(kind, layout, channels)))
    {
        if (pixelType != PixelType::MultiChannel)
            return TAV_FAILURE("Failed to JXR-decode. Unknown/Unsupported color-mode");
        kind = Kind::U8;
        layout = PixelType::Rgb;
        channels = 3;
    }

    Matrix image;
    if (!DecodeRegion(options, image) || !ConvertDecodedPixels(image, pixelType, TypeInfo(kind, channels, 1), layout))
        return TAV_FAILURE("Failed to JXR-decode.");
    AdoptPixels(std::move(image), out);
    return TAV_SUCCESS();
}

bool JxrDecoder::Impl::DecodeRegion(const PropertyContainer& options, Matrix& out) const
{
    const unsigned reduction = options.Has(Option::Pyramid) ? 0 : options.GetOr<uint64_t>(Option::ReductionFactor) % 64;
    const auto cols = static_cast<int32_t>(Reduce(width, reduction));
    const auto rows = static_cast<int32_t>(Reduce(height, reduction));
    const Rectangle region = GetSubFrame(options, cols, rows).value_or(Rectangle{0, 0, cols, rows});

    JxrImage image(bytes);
    if (!image.Open() || !image.IsConsistent())
        return false;
    const unsigned whileDecoding = image.GetMaxReduction(reduction);
    return image.Decode(type, whileDecoding, out) && PickPixels(out, reduction - whileDecoding, region);
}

JxrDecoder::JxrDecoder() : m_impl(std::make_unique<Impl>()) {}

JxrDecoder::~JxrDecoder() = default;

Status JxrDecoder::Open(const Array& encoded, int32_t, ByteRange range)
{
    Close();
    const std::span<const uint8_t> bytes = BytesOf(encoded, range);
    if (bytes.empty())
        return TAV_FAILURE("Invalid input. 'rEncodedBuffer' seems to be empty or wrong type (int8/uint8).");
    TAV_TRY(Impl::InitMetadata(bytes));
    TAV_TRY(m_impl->InitDecoder(bytes));
    m_impl->owner = encoded;
    return TAV_SUCCESS();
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
    return Open(bytes, flags, {});
}

uint64_t JxrDecoder::GetWidth() const
{
    return m_impl->width;
}

uint64_t JxrDecoder::GetHeight() const
{
    return m_impl->height;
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

void JxrDecoder::Close()
{
    *m_impl = {};
}

} // namespace Tav::ImageIO
