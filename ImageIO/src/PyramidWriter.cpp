/*
 * Encodes an image and its successive halvings, and packs the results into one buffer: the levels
 * from largest to smallest, a table of their start offsets, the serialized metadata and a trailer.
 * Both writers encode level 0 themselves, let AddReducedLevels append the rest through their own
 * `encode`, and leave the packing to Assemble. The metadata records the level count and the size,
 * layout and type that a reader needs to open the pyramid. Exceptions, such as those of OpenCV,
 * end at the writers as a failure status.
 */
#include "PyramidWriter.h"

#include "ImageIO/Hdr.h"
#include "Jxr/JxrEncoder.h"
#include "OpenCV/OpenCVEncoder.h"
#include "OpenCV/OpenCvAux.h"
#include "OptionUtils.h"
#include "Trailer.h"

#include <opencv2/imgproc.hpp>

#include <functional>
#include <vector>

namespace Tav::ImageIO::WriterPriv {

namespace {

/// The options, overlaid with the image's metadata.
PropertyContainer MergeOptionsAndMetadata(const PropertyContainer& options, const Matrix& image)
{
    PropertyContainer tree = options;
    for (const auto& entry : image.GetMetadata())
    {
        tree.Remove(entry.GetName());
        tree.CopyFrom(entry.GetName(), image.GetMetadata());
    }
    // Without a quality in the options, 1.0 replaces even one from the metadata. With one there, a
    // quality in the metadata has already overridden it.
    if (!options.Has(Option::Quality))
        Replace(tree, Option::Quality, 1.0f);
    return tree;
}

/// Adds the encodings of `mat` halved once, twice, and so on.
Status AddReducedLevels(const PropertyContainer& options, cv::Mat mat,
                        const std::function<Status(const cv::Mat&, Array&)>& encode, std::vector<Array>& levels)
{
    const bool subsample = options.GetOr(Option::Subsample, false);
    // A 10 x 4 image gives 5 x 2 and 2 x 1, then stops. The size is passed on explicitly because
    // pyrDown by itself would round odd sides up.
    while (mat.cols > 1 && mat.rows > 1)
    {
        const cv::Size size(mat.cols / 2, mat.rows / 2);
        cv::Mat half;
        if (subsample)
            cv::resize(mat, half, size, 0, 0, cv::INTER_NEAREST);
        else
            cv::pyrDown(mat, half, size);
        // Each level is made from the one before. `mat` is this function's own header, so the
        // caller's keeps the size of level 0, which Assemble needs afterwards.
        mat = half;
        TAV_TRY(encode(mat, levels.emplace_back()));
    }
    return TAV_SUCCESS();
}

/// `size` is that of level 0, which a crop makes smaller than the image.
Status Assemble(const PropertyContainer& options, const Matrix& image, cv::Size size, const std::vector<Array>& levels,
                Array& out)
{
    PropertyContainer tree = MergeOptionsAndMetadata(options, image);
    // A byte is enough: a side that fits an int can be halved at most 30 times before it reaches
    // 1.
    Replace(tree, Option::Pyramid, static_cast<uint8_t>(levels.size()));
    Replace(tree, PyramidKey::Width, static_cast<uint64_t>(size.width));
    Replace(tree, PyramidKey::Height, static_cast<uint64_t>(size.height));
    Replace(tree, PyramidKey::PixelType, GetPixelTypeForEncoding(options, image));
    Replace(tree, PyramidKey::TypeInfo, String(TypeInfo(image.GetTypeSpec()).GetName()));
    Array metadata;
    TAV_TRY(tree.Serialize(metadata));

    // Levels of 100, 40 and 10 bytes start at 0, 100 and 140, and the table follows at 150. No
    // ends are stored, since a level ends where the next one or the table starts.
    std::vector<uint64_t> starts;
    uint64_t table = 0;
    for (const Array& level : levels)
    {
        starts.push_back(table);
        table += level.GetSize();
    }

    // The last two terms reserve the room for what WriteMetadataAndTrailer adds behind the table.
    uint8_t* at = MakeRoom(out, table + std::span(starts).size_bytes() + metadata.GetSize() + sizeof(Trailer));
    if (!at)
        return TAV_FAILURE("ImageIO::Writer: Failed to allocate output-buffer.");
    for (const Array& level : levels)
        at = Append(at, BytesOf(level));
    Append(at, std::span(starts));
    WriteMetadataAndTrailer(metadata, out);
    return TAV_SUCCESS();
}

} // namespace

Status WriteCVPyramid(const PropertyContainer& options, const Matrix& image, Array& out)
try
{
    if (!OpenCvAux::CanConvertToOpenCv(options, image))
        return TAV_FAILURE(OpenCVEncoder::InvalidInput);
    const cv::Mat mat = OpenCvAux::ConvertMatToOpenCv(options, image);

    const auto encode = [&](const cv::Mat& level, Array& bytes) { return ConvertToArrayCV(options, level, bytes); };
    std::vector<Array> levels(1);
    TAV_TRY(encode(mat, levels[0]));
    TAV_TRY(AddReducedLevels(options, mat, encode, levels));
    return Assemble(options, image, mat.size(), levels, out);
}
catch (const std::exception& error)
{
    return TAV_FAILURE(OpenCvAux::Describe(error));
}

Status WriteJXRPyramid(const PropertyContainer& options, const Matrix& image, Array& out)
try
{
    if (image.IsEmpty() || !image.GetRow(0))
        return TAV_FAILURE("Failed to encode. No input data.");
    if (!OpenCvAux::CanConvertToOpenCv(options, image))
        return TAV_FAILURE(OpenCVEncoder::InvalidInput);

    const int32_t pixelType = GetPixelTypeForEncoding(options, image);
    // The encoder gets the metadata's settings through these options, and the layout is pinned so
    // that it is the same for each level.
    PropertyContainer levelOptions = MergeOptionsAndMetadata(options, image);
    Replace(levelOptions, Option::PixelType, pixelType);
    levelOptions.Remove(Option::BufferFilePath); // The levels would overwrite each other in that file.

    // Halving treats all channels alike, so they stay in the image's own order. Shared exponents must be undone.
    const bool packed = IsSharedExponent(pixelType);
    Matrix linear;
    if (packed)
        TAV_TRY(HdrBGREToFloat(image, linear));
    const cv::Mat mat = packed ? OpenCvAux::Wrap(linear) : OpenCvAux::Crop(options, OpenCvAux::Wrap(image));

    // Brings a halved level back to the stored form: packed images were halved as floats and need
    // their shared exponents again before encoding.
    const auto encode = [&](const cv::Mat& level, Array& bytes) -> Status {
        Matrix pixels;
        TAV_TRY(OpenCvAux::Wrap(level, pixels));
        if (packed)
            TAV_TRY(HdrFloatToBGRE(pixels, pixels));
        return JxrEncoder().Encode(levelOptions, pixels, bytes, 0);
    };
    std::vector<Array> levels(1);
    // A packed level 0 is encoded from the original pixels, which spares it the rounding of a trip
    // through floats.
    TAV_TRY(packed ? JxrEncoder().Encode(levelOptions, image, levels[0], 0) : encode(mat, levels[0]));
    TAV_TRY(AddReducedLevels(options, mat, encode, levels));
    return Assemble(options, image, mat.size(), levels, out);
}
catch (const std::exception& error)
{
    return TAV_FAILURE(OpenCvAux::Describe(error));
}

} // namespace Tav::ImageIO::WriterPriv
