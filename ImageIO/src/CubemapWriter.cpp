/*
 * Encodes the faces of a cube in parallel and lays them out behind a signature, followed by the
 * metadata and a table of offsets. LayOut alone decides the positions, and its callers supply
 * either a copy into memory or a write to the target. A cube passes through EncodeFaces and Lay,
 * while faces encoded beforehand go straight to the target.
 */
#include "ImageIO/CubemapWriter.h"

#include "Bytes.h"
#include "CubemapLayout.h"
#include "ImageIO/Writer.h"

#include <CoreUtils/Parallel.h>

#include <cstring>

namespace Tav::ImageIO {
namespace {

using Blocks = std::array<Array, Cubemap::FaceCount + 1>;

/// The faces, then the metadata, then the table of where each begins: hands each piece to `put` with its offset, in
/// that order, and stops at the first that `put` refuses.
template <class Put>
bool LayOut(const Blocks& blocks, const Put& put)
{
    // The first face begins after the four signature bytes, and each sum starts the next block.
    // Six faces of 100 bytes begin at 4, 104 and so on up to 504; the metadata is then at 604 and,
    // if it takes 50 bytes, the table at 654.
    CubemapLayout::Table table{CubemapLayout::Signature.size()};
    for (size_t block = 0; block < blocks.size(); ++block)
        table[block + 1] = table[block] + blocks[block].GetSize();

    if (!put(0, std::as_bytes(std::span(CubemapLayout::Signature))))
        return false;
    // An empty block is not handed out, but its entry stays in the table, equal to the one after
    // it.
    for (size_t block = 0; block < blocks.size(); ++block)
        if (blocks[block].GetSize() > 0 && !put(table[block], std::as_bytes(BytesOf(blocks[block]))))
            return false;
    // The last entry is the table's own offset. It makes up the container's last eight bytes,
    // where the reader begins its search.
    return put(table.back(), std::as_bytes(std::span(table)));
}

Status Lay(const Blocks& blocks, Array& out)
{
    uint64_t size = 0;
    for (const Array& block : blocks)
        size += block.GetSize();
    // The sum covers exactly what LayOut hands out, which keeps the copies below within the array.
    uint8_t* start = MakeRoom(out, CubemapLayout::Signature.size() + size + sizeof(CubemapLayout::Table));
    if (!start)
        return TAV_FAILURE("ImageIO::CubemapWriter: Failed to allocate output-buffer.");
    LayOut(blocks, [&](uint64_t offset, std::span<const std::byte> piece) {
        std::memcpy(start + offset, piece.data(), piece.size());
        return true;
    });
    return TAV_SUCCESS();
}

} // namespace

Status CubemapWriter::Write(const PropertyContainer& options, const Cubemap& cube, Array& out)
{
    out.Clear();
    if (cube.IsEmpty())
        return TAV_FAILURE("ImageIO::CubemapWriter: Invalid input-data - empty cubemap.");

    Blocks blocks;
    TAV_TRY(cube.GetMetadata().Serialize(blocks[CubemapLayout::MetadataBlock]));
    std::array<Matrix, Cubemap::FaceCount> faces;
    for (int face = 0; face < Cubemap::FaceCount; ++face)
        faces[face] = cube.GetFace(face);
    EncodedFaces encoded;
    TAV_TRY(EncodeFaces(options, std::move(faces), encoded));
    // Fills the first six blocks and leaves the metadata in the seventh.
    std::move(encoded.begin(), encoded.end(), blocks.begin());
    return Lay(blocks, out);
}

Status CubemapWriter::EncodeFaces(const PropertyContainer& options, std::array<Matrix, Cubemap::FaceCount> faces,
                                  EncodedFaces& encoded)
{
    return ParallelTry(Cubemap::FaceCount, [&](size_t face) {
        const Status written = EncodeFace(options, faces[face], encoded[face]);
        // Lets go of the pixels once they are encoded, so that memory nobody else holds is free
        // before the other faces finish.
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

    Blocks blocks;
    TAV_TRY(metadata.Serialize(blocks[CubemapLayout::MetadataBlock]));
    std::copy(faces.begin(), faces.end(), blocks.begin());
    // Piece by piece, rather than laid out in memory first: a layer's faces are large, and fresh memory is costly.
    IfcDataAccess& out = *target.Get();
    // A short write stops the layout, and the pieces before it stay in the target.
    if (!LayOut(blocks, [&](uint64_t offset, std::span<const std::byte> piece) {
            return out.Write(offset, piece.size(), piece.data()) == piece.size();
        }))
        return TAV_FAILURE("Failed to write to data access handle.");
    return TAV_SUCCESS();
}

Status CubemapWriter::Write(const PropertyContainer& options, const Cubemap& cube, const DataAccessHandle& target)
{
    if (!target.IsValid())
        return TAV_FAILURE("ImageIO::CubemapWriter: Invalid data-access-handle.");

    Array bytes;
    // The container is complete in memory before the target is touched, so a failed encoding
    // writes nothing.
    TAV_TRY(Write(options, cube, bytes));
    if (!WriteBytes(*target.Get(), bytes))
        return TAV_FAILURE("Failed to write to data access handle.");
    return TAV_SUCCESS();
}

} // namespace Tav::ImageIO
