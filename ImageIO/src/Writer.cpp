/*
 * Encodes an image to bytes, in memory or through a data handle. A request with the pyramid option
 * goes straight to a pyramid writer, which also has to refuse an empty image. A single image is
 * encoded with spare room at its end, into which its metadata and the trailer are then written.
 */
#include "ImageIO/Writer.h"

#include "Codecs.h"
#include "PyramidWriter.h"
#include "Trailer.h"

#include <CoreUtils/OutOfMemory.h>

namespace Tav::ImageIO {

namespace {

constexpr const char* EmptyImage = "ImageIO::Writer: Invalid input-data - empty matrix.";

} // namespace

Status Writer::Write(const PropertyContainer& options, const Matrix& image, Array& out)
{
    if (options.Has(Option::Pyramid))
    {
        if (!options.Has(Option::ImageType))
            return TAV_FAILURE("Please provide an image type to encode to.");
        if (std::string name; options.Get(Option::ImageType, name).IsOk())
            return name == ImageType::Jxr ? WriterPriv::WriteJXRPyramid(options, image, out)
                                          : WriterPriv::WriteCVPyramid(options, image, out);
    }

    if (image.IsEmpty())
        return TAV_FAILURE(EmptyImage);
    const std::shared_ptr<IfcImageEncoder> encoder = CreateEncoder(options, image);
    if (!encoder)
        return TAV_FAILURE("ImageIO::Writer: Unsupported encoder-type requested.");

    // With the level count of a pyramid that it came from, the image's last bytes could be taken for a level table.
    PropertyContainer tree = image.GetMetadata();
    tree.Remove(Option::Pyramid);
    Array metadata;
    TAV_TRY(tree.Serialize(metadata));

    // `WriteMetadataAndTrailer` counts back from the end of `out`, so the room must be exact: 100
    // bytes of metadata reserve 116, and in a container of 1000 bytes they start at 884.
    const uint64_t reserve = metadata.GetSize() + sizeof(Trailer);
    TAV_TRY(ThrowIfOutOfMemory([&] { return encoder->Encode(options, image, out, reserve); }));
    WriteMetadataAndTrailer(metadata, out);
    return TAV_SUCCESS();
}

Status Writer::Write(const PropertyContainer& options, const Matrix& image, const DataAccessHandle& target)
{
    if (!target.IsValid())
        return TAV_FAILURE("ImageIO::Writer: Invalid data-access-handle.");
    if (image.IsEmpty())
        return TAV_FAILURE(EmptyImage);

    // The image is encoded in memory first, so a failure to encode leaves the target as it was.
    Array bytes;
    TAV_TRY(Write(options, image, bytes));
    if (!WriteBytes(*target.Get(), bytes))
        return TAV_FAILURE("ImageIO::Writer: Failed to write encoded buffer");
    return TAV_SUCCESS();
}

} // namespace Tav::ImageIO
