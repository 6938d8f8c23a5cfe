/*
 * Opens image data from a handle or an array, tells a pyramid from a single image by the metadata
 * at its end, and decodes on request. Opening works backwards from the trailer to the metadata
 * and, for a pyramid, to the level table before it. A single image gets its decoder at once,
 * whereas each read of a pyramid opens a new decoder on the byte range of the chosen level. After
 * a successful Open either `decoder` or `levels` is filled, and Read chooses its path by that.
 */
#include "ImageIO/Reader.h"

#include "Codecs.h"
#include "Jxr/JxrDecoder.h"
#include "MemoryDataAccess.h"
#include "OptionUtils.h"
#include "Trailer.h"

#include <CoreUtils/OutOfMemory.h>

#include <vector>

namespace Tav::ImageIO {

namespace {

constexpr const char* InvalidInput = "ImageIO::Reader: Invalid input-data.";

/// Reads the metadata before the trailer, if it is sound, and gives the offset at which the rest of the data ends.
uint64_t ReadMetadata(IfcDataAccess& data, const Trailer& trailer, PropertyContainer& metadata)
{
    // The data must be at least as long as a trailer, or this wraps around; Impl::Open checks that
    // first.
    const uint64_t end = data.GetSize() - sizeof(Trailer);
    Array bytes;
    // An ordinary image file has no trailer, so its last bytes are just image data. The metadata
    // then stays empty and the file is opened as a single image.
    if (!trailer.HasMagic() || !ReadBytes(data, {trailer.metadataOffset, end}, bytes))
        return end;
    // Drops whatever entries were read before the failure.
    if (!metadata.Deserialize(bytes).IsOk())
        metadata.Clear();
    return trailer.metadataOffset;
}

/// The levels of the table that ends at `tableEnd`; none when it is damaged.
std::vector<ByteRange> ReadLevelTable(IfcDataAccess& data, uint64_t tableEnd, int32_t count)
{
    // A pyramid without a count becomes one level with the default range, the same that Open uses
    // for a single image.
    if (count < 1)
        return {ByteRange()};
    const uint64_t tableSize = count * sizeof(uint64_t);
    if (tableSize > tableEnd)
        return {};

    // With 3 levels and a table end of 174, the table starts at 150. Entries 0, 100 and 140 then
    // give the ranges 0 to 100, 100 to 140 and 140 to 150.
    const uint64_t table = tableEnd - tableSize;
    std::vector<ByteRange> levels;
    for (uint64_t entry = table; entry < tableEnd; entry += sizeof(uint64_t))
    {
        uint64_t start = 0;
        // Starts must rise strictly and stay before the table, so no level is empty or overlaps
        // another.
        if (!ReadValue(data, entry, start) || start >= table || (!levels.empty() && start <= levels.back().start))
            return {};
        if (!levels.empty())
            levels.back().end = start;
        // The end is provisional: the next entry, if there is one, pulls it back to its own start.
        levels.push_back({start, table});
    }
    return levels;
}

} // namespace

struct Reader::Impl
{
    Status Open(IfcDataAccess* data, const char* undescribedPyramid);
    Status OpenDecoder(ByteRange range, std::shared_ptr<IfcImageDecoder>& out) const;
    Status ReadLevel(PropertyContainer options, Matrix& out, int32_t& layout) const;

    // One of these two holds the data.
    DataAccessHandle source;
    Array buffer;

    int32_t flags = 0;
    // The first four bytes of the data. They choose the codec for each level too, so the levels of
    // a pyramid must share one.
    uint32_t signature = 0;
    std::shared_ptr<IfcImageDecoder> decoder; // Null for a pyramid.
    std::vector<ByteRange> levels;            // Empty for a single image.
    uint64_t width = 0;
    uint64_t height = 0;
    int32_t pixelType = PixelType::Unknown;
    PropertyContainer metadata;
};

Status Reader::Impl::Open(IfcDataAccess* data, const char* undescribedPyramid)
{
    Trailer trailer;
    // The size test has to come first, because the offset of the trailer would wrap around for
    // shorter data.
    if (!data || data->GetSize() < sizeof trailer || !ReadValue(*data, data->GetSize() - sizeof trailer, trailer) ||
        !ReadValue(*data, 0, signature))
        return TAV_FAILURE(InvalidInput);

    const uint64_t metadataOffset = ReadMetadata(*data, trailer, metadata);
    if (metadata.Has(Option::Pyramid))
    {
        int32_t count = 0;
        TAV_TRY(metadata.Get(Option::Pyramid, count));
        levels = ReadLevelTable(*data, metadataOffset, count);
    }

    // A damaged level table also leads here: the data is then tried as a single image.
    if (levels.empty())
    {
        // Whatever the metadata says of a size and a layout may stem from a pyramid that the image was taken from.
        metadata.Remove(Option::Pyramid);
        TAV_TRY(OpenDecoder({}, decoder));
        width = decoder->GetWidth();
        height = decoder->GetHeight();
        pixelType = decoder->GetPixelType();
        return TAV_SUCCESS();
    }

    // These describe level 0, so that size and layout are known without opening a decoder. The
    // type must be present too, although its value is not read here.
    for (const char* key : {PyramidKey::Width, PyramidKey::Height, PyramidKey::PixelType, PyramidKey::TypeInfo})
    {
        if (!metadata.Has(key))
            return TAV_FAILURE(undescribedPyramid);
    }
    TAV_TRY(metadata.Get(PyramidKey::Width, width));
    TAV_TRY(metadata.Get(PyramidKey::Height, height));
    TAV_TRY(metadata.Get(PyramidKey::PixelType, pixelType));
    return TAV_SUCCESS();
}

Status Reader::Impl::OpenDecoder(ByteRange range, std::shared_ptr<IfcImageDecoder>& out) const
{
    // `out` is set only after opening succeeds, so a failure leaves it as it was.
    std::shared_ptr<IfcImageDecoder> opened = CreateDecoder(signature);
    TAV_TRY(ThrowIfOutOfMemory(
        [&] { return source.IsValid() ? opened->Open(source, flags, range) : opened->Open(buffer, flags, range); }));
    out = std::move(opened);
    return TAV_SUCCESS();
}

Status Reader::Impl::ReadLevel(PropertyContainer options, Matrix& out, int32_t& layout) const
{
    // Negative factors count as 0, and those beyond the last level give the smallest one: with 3
    // levels, 7 reads level 2.
    const size_t level = std::max(options.GetOr<int32_t>(Option::ReductionFactor), 0);
    // The factor is used up by choosing the level; left in, it could make the codec reduce the
    // picture again.
    options.Remove(Option::ReductionFactor);

    std::shared_ptr<IfcImageDecoder> levelDecoder;
    TAV_TRY(OpenDecoder(levels[std::min(level, levels.size() - 1)], levelDecoder));

    // A level is labelled with the pyramid's layout, which need not be the one that its codec gives by itself.
    if (!options.Has(Option::PixelType))
        options.Set(Option::PixelType, pixelType);
    TAV_TRY(ThrowIfOutOfMemory([&] { return levelDecoder->Decode(options, out); }));

    // Only JPEG XR can bring shared exponents back; the other codecs were given three plain channels.
    if (pixelType == PixelType::Unknown || (IsSharedExponent(pixelType) && out.GetNumChannels() != 4))
        layout = levelDecoder->GetPixelType();
    return TAV_SUCCESS();
}

Reader::Reader() : m_impl(std::make_unique<Impl>()) {}

Reader::~Reader() = default;

Status Reader::Open(const DataAccessHandle& source, int32_t flags)
{
    *m_impl = {.source = source, .flags = flags};
    return m_impl->Open(source.Get(), "Decoder is NULL even though input data access handle is a pyramid.");
}

Status Reader::Open(const Array& bytes, int32_t flags)
{
    *m_impl = {.buffer = bytes, .flags = flags};
    // This view serves only the parsing during the call. Decoders read from the array kept in
    // `buffer`.
    MemoryDataAccess data(BytesOf(bytes));
    return m_impl->Open(&data, "Decoder is NULL even though input array is not an image pyramid.");
}

Status Reader::Read(const PropertyContainer& options, Matrix& out)
{
    int32_t layout = m_impl->pixelType;
    if (m_impl->decoder)
        TAV_TRY(ThrowIfOutOfMemory([&] { return m_impl->decoder->Decode(options, out); }));
    else if (!m_impl->levels.empty())
        TAV_TRY(m_impl->ReadLevel(options, out, layout));
    else
        return TAV_FAILURE("ImageIO::Reader::Read called without open");

    // A copy, since later reads need the stored metadata again. The layout label is what the
    // caller asked for, else what the decoding gave.
    PropertyContainer metadata = m_impl->metadata;
    Replace(metadata, Option::PixelType, options.GetOr(Option::PixelType, layout));
    out.SetMetadata(std::move(metadata));
    return TAV_SUCCESS();
}

void Reader::Close()
{
    *m_impl = {};
}

uint64_t Reader::GetWidth() const
{
    return m_impl->width;
}

uint64_t Reader::GetHeight() const
{
    return m_impl->height;
}

// Zero for a single image, not 1, and zero when nothing is open.
uint64_t Reader::GetLevelCount() const
{
    return m_impl->levels.size();
}

bool IsJpegXr(const DataAccessHandle& source)
{
    uint32_t signature = 0;
    return source.IsValid() && ReadValue(*source.Get(), 0, signature) && signature == JxrDecoder::Signature;
}

} // namespace Tav::ImageIO
