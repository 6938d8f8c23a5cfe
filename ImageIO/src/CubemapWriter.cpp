#include "ImageIO/CubemapWriter.h"

#include "Bytes.h"
#include "CubemapLayout.h"
#include "ImageIO/Writer.h"

#include <CoreUtils/Parallel.h>

namespace Tav::ImageIO {
namespace {

/// The faces, then the metadata, then the table of where each begins.
Status Lay(const std::array<Array, Cubemap::FaceCount + 1>& blocks, Array& out)
{
    CubemapLayout::Table table{CubemapLayout::Signature.size()};
    for (size_t block = 0; block < blocks.size(); ++block)
        table[block + 1] = table[block] + blocks[block].GetSize();

    uint8_t* at = MakeRoom(out, table.back() + sizeof table);
    if (!at)
        return TAV_FAILURE("ImageIO::CubemapWriter: Failed to allocate output-buffer.");
    at = Append(at, std::span(CubemapLayout::Signature));
    for (const Array& block : blocks)
        at = Append(at, BytesOf(block));
    Append(at, std::span(table));
    return TAV_SUCCESS();
}

} // namespace

Status CubemapWriter::Write(const PropertyContainer& options, const Cubemap& cube, Array& out)
{
    out.Clear();
    if (cube.IsEmpty())
        return TAV_FAILURE("ImageIO::CubemapWriter: Invalid input-data - empty cubemap.");

    std::array<Array, Cubemap::FaceCount + 1> blocks;
    TAV_TRY(cube.GetMetadata().Serialize(blocks[CubemapLayout::MetadataBlock]));
    std::array<Matrix, Cubemap::FaceCount> faces;
    for (int face = 0; face < Cubemap::FaceCount; ++face)
        faces[face] = cube.GetFace(face);
    EncodedFaces encoded;
    TAV_TRY(EncodeFaces(options, std::move(faces), encoded));
    std::move(encoded.begin(), encoded.end(), blocks.begin());
    return Lay(blocks, out);
}

Status CubemapWriter::EncodeFaces(const PropertyContainer& options, std::array<Matrix, Cubemap::FaceCount> faces,
                                  EncodedFaces& encoded)
{
    return ParallelTry(Cubemap::FaceCount, [&](size_t face) {
        const Status written = EncodeFace(options, faces[face], encoded[face]);
        faces[face] = Matrix();
        return written;
    });
}

Status CubemapWriter::EncodeFace(const PropertyContainer& options, const Matrix& face, Array& encoded)
{
    PropertyContainer faceOptions = options;
    faceOptions.Remove(Option::BufferFilePath); // The faces would overwrite each other in that file.
    return Writer::Write(faceOptions, face, encoded);
}

Status CubemapWriter::Write(const PropertyContainer& metadata, const EncodedFaces& faces,
                            const DataAccessHandle& target)
{
    if (!target.IsValid())
        return TAV_FAILURE("ImageIO::CubemapWriter: Invalid data-access-handle.");

    std::array<Array, Cubemap::FaceCount + 1> blocks;
    TAV_TRY(metadata.Serialize(blocks[CubemapLayout::MetadataBlock]));
    std::copy(faces.begin(), faces.end(), blocks.begin());
    Array bytes;
    TAV_TRY(Lay(blocks, bytes));
    if (!WriteBytes(*target.Get(), bytes))
        return TAV_FAILURE("Failed to write to data access handle.");
    return TAV_SUCCESS();
}

Status CubemapWriter::Write(const PropertyContainer& options, const Cubemap& cube, const DataAccessHandle& target)
{
    if (!target.IsValid())
        return TAV_FAILURE("ImageIO::CubemapWriter: Invalid data-access-handle.");

    Array bytes;
    TAV_TRY(Write(options, cube, bytes));
    if (!WriteBytes(*target.Get(), bytes))
        return TAV_FAILURE("Failed to write to data access handle.");
    return TAV_SUCCESS();
}

} // namespace Tav::ImageIO
