/*
 * Opens a container by checking its signature, finding the offset table through the last eight
 * bytes, and giving each face a Reader over its own window of the source. A read decodes the faces
 * and joins them with the container's metadata. Opening closes what was open before, and a failed
 * open can leave some faces open until the next Close.
 */
#include "ImageIO/CubemapReader.h"

#include "Bytes.h"
#include "CubemapDataAccess.h"
#include "CubemapLayout.h"

#include <CoreUtils/Parallel.h>

namespace Tav::ImageIO {

using CubemapLayout::Table;

struct CubemapReader::Impl
{
    Status Open(const DataAccessHandle& source);
    Status InitCubefaceReaders(const DataAccessHandle& source, const Table& table);
    Status InitMetadata(IfcDataAccess& source, const Table& table);
    Status Read(const PropertyContainer& options, Cubemap& out);

    std::array<Reader, Cubemap::FaceCount> readers; // Their windows keep the source alive.
    PropertyContainer metadata;
};

Status CubemapReader::Impl::Open(const DataAccessHandle& source)
{
    const uint64_t size = source.IsValid() ? source->GetSize() : 0;
    // Enough for the signature and the trailing offset, so the subtraction below cannot wrap. An
    // invalid handle counts as size 0 and ends here too.
    if (size < 16)
        return TAV_FAILURE("ImageIO::CubemapReader: Invalid input-data.");
    IfcDataAccess& data = *source.Get();

    if (std::array<char, 4> signature; !ReadValue(data, 0, signature) || signature != CubemapLayout::Signature)
        return TAV_FAILURE("ImageIO::CubemapReader: Invalid file signature.");

    uint64_t tableOffset = 0;
    Table table{};
    if (!ReadValue(data, size - sizeof tableOffset, tableOffset))
        return TAV_FAILURE("ImageIO::CubemapReader: Unable to read table offset.");
    // The first test keeps the subtraction from wrapping. In a container of 1000 bytes, a table at
    // 936 leaves 64 bytes, which are the 8 entries wanted.
    if (tableOffset > size || (size - tableOffset) / sizeof(uint64_t) != table.size())
        return TAV_FAILURE("ImageIO::CubemapReader: Invalid number of blocks encoded.");
    if (!ReadValue(data, tableOffset, table))
        return TAV_FAILURE("ImageIO::CubemapReader: Unable to read the block offset table.");
    // The offset just checked becomes the end of the metadata block, whatever the table itself
    // holds there.
    table.back() = tableOffset;

    TAV_TRY(InitCubefaceReaders(source, table));
    return InitMetadata(data, table);
}

// In parallel, because opening is where OpenCV's codecs do their decoding.
Status CubemapReader::Impl::InitCubefaceReaders(const DataAccessHandle& source, const Table& table)
{
    std::array<DataAccessHandle, Cubemap::FaceCount> windows;
    std::array<Status, Cubemap::FaceCount> placed;
    for (size_t face = 0; face < windows.size(); ++face)
    {
        auto window = std::make_unique<CubemapDataAccess>();
        // Set is what checks the face offsets. Its refusal is kept, and the parallel step returns
        // it in place of opening that face. The last face ends where the metadata begins.
        placed[face] = window->Set(source, table[face], table[face + 1]);
        if (!windows[face].Attach(std::move(window)))
            return TAV_FAILURE("ImageIO::CubemapReader: Unable to initialize the cubemap face handle.");
    }
    return ParallelTry(readers.size(), [&](size_t face) {
        return placed[face].IsOk() ? readers[face].Open(windows[face]) : placed[face];
    });
}

Status CubemapReader::Impl::InitMetadata(IfcDataAccess& source, const Table& table)
{
    Array bytes;
    // Metadata that would begin after the table is a reversed range, which ReadBytes refuses; an
    // empty block passes as an empty array.
    if (!ReadBytes(source, {table[CubemapLayout::MetadataBlock], table.back()}, bytes))
        return TAV_FAILURE("ImageIO::CubemapReader: Unable to parse metadata.");
    return metadata.Deserialize(bytes);
}

Status CubemapReader::Impl::Read(const PropertyContainer& options, Cubemap& out)
{
    out = Cubemap();
    std::array<Matrix, Cubemap::FaceCount> faces;
    std::array<Status, Cubemap::FaceCount> results;
    // Each call touches only its own reader, matrix and result, so no lock is needed.
    ParallelFor(faces.size(), [&](size_t face) { results[face] = readers[face].Read(options, faces[face]); });

    Cubemap cube;
    for (int face = 0; face < Cubemap::FaceCount; ++face)
    {
        // Looked at in face order, so the error returned is that of the lowest failing face,
        // whichever finished first.
        TAV_TRY(results[face]);
        TAV_TRY(cube.SetFace(faces[face], face));
    }

    PropertyContainer tree = metadata;
    // The layout depends on the options of this read, so it comes from a decoded face; face 2
    // answers for the whole cube.
    tree.CopyFrom(Option::PixelType, faces[2].GetMetadata());
    cube.SetMetadata(std::move(tree));
    out = cube;
    return TAV_SUCCESS();
}

CubemapReader::CubemapReader() : m_impl(std::make_unique<Impl>()) {}

CubemapReader::~CubemapReader() = default;

Status CubemapReader::Open(const DataAccessHandle& source)
{
    Close();
    return m_impl->Open(source);
}

Status CubemapReader::Read(const PropertyContainer& options, Cubemap& out)
{
    return m_impl->Read(options, out);
}

Status CubemapReader::ReadFace(const PropertyContainer& options, int face, Matrix& out)
{
    if (face < 0 || face >= Cubemap::FaceCount)
        return TAV_FAILURE("ImageIO::CubemapReader: There is no such face.");
    return m_impl->readers[face].Read(options, out);
}

const PropertyContainer& CubemapReader::GetMetadata() const
{
    return m_impl->metadata;
}

void CubemapReader::Close()
{
    for (Reader& reader : m_impl->readers)
        reader.Close();
    m_impl->metadata.Clear();
}

uint64_t CubemapReader::GetLevelCount() const
{
    // Face 0 answers for the cube.
    return m_impl->readers[0].GetLevelCount();
}

} // namespace Tav::ImageIO
