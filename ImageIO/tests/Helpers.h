/*
 * Makes inputs for the codec tests, sends them through Writer and Reader, and turns the results
 * into strings and pairs that compare easily. Encoded gives a whole container: the codec's bytes,
 * the metadata and a trailer, from which Bare reads where the codec's bytes end. Decode hands its
 * status to the caller, for tests that expect a failure. Encoded, Decoded and Filled note a
 * failure as a test expectation and carry on, so they return whatever is there.
 */
#pragma once

#include "Bytes.h"
#include "ImageIO/Reader.h"
#include "ImageIO/Writer.h"

#include <Images/Pictures.h>
#include <InternalUtils/FileDataAccess.h>
#include <Support/Files.h>
#include <Support/StatusChecks.h>

#include <cstring>
#include <string>

namespace Tav::ImageIO {

using namespace Testing;

/// A tree from names and values in turn.
inline PropertyContainer Tree()
{
    return {};
}

template <class Value, class... More>
PropertyContainer Tree(const char* name, const Value& value, const More&... more)
{
    // Tree("a", 1, "b", 2) starts from the empty tree and sets b, then a. A name without a value
    // does not compile.
    PropertyContainer tree = Tree(more...);
    tree.Set(name, value);
    return tree;
}

inline std::string TextOf(const Array& bytes)
{
    return {BytesOf(bytes).begin(), BytesOf(bytes).end()};
}

inline Array ArrayOf(std::string_view bytes)
{
    return Array::CopyOf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

inline uint64_t U64At(std::string_view bytes, size_t offset)
{
    uint64_t value = 0;
    // Copied rather than cast, so the offset needs no alignment. An offset past the end throws.
    bytes.copy(reinterpret_cast<char*>(&value), sizeof value, offset);
    return value;
}

inline std::string WithU64At(std::string bytes, size_t offset, uint64_t value)
{
    return bytes.replace(offset, sizeof value, reinterpret_cast<const char*>(&value), sizeof value);
}

inline uint64_t MetadataOffsetOf(std::string_view container)
{
    // In a string shorter than 16 bytes the subtraction wraps round, and U64At throws.
    return U64At(container, container.size() - 16);
}

/// What the codec wrote, without the metadata and the trailer.
inline std::string Bare(const std::string& container)
{
    return container.substr(0, MetadataOffsetOf(container));
}

/// The pixels, row after row.
inline std::string PixelsOf(const Matrix& image)
{
    std::string pixels;
    // Takes only the pixel bytes of each row, as the rows of a view may be padded.
    for (uint64_t row = 0; row < image.GetNumRows(); ++row)
        pixels.append(image.GetRow<char>(row), image.GetNumCols() * image.GetTypeSpec().GetByteSize());
    return pixels;
}

inline std::pair<uint64_t, uint64_t> SizeOf(const Matrix& image)
{
    // Columns come first here, while SetCapacity takes the rows first.
    return {image.GetNumCols(), image.GetNumRows()};
}

inline std::pair<uint64_t, uint64_t> Size(uint64_t cols, uint64_t rows)
{
    return {cols, rows};
}

inline int32_t PixelTypeOf(const Matrix& image)
{
    return image.GetMetadata().GetOr(Option::PixelType, -1);
}

inline Matrix Labelled(Matrix image, int32_t pixelType)
{
    image.GetMetadata().Set(Option::PixelType, pixelType);
    return image;
}

/// An image whose bytes are all the same.
inline Matrix Filled(const TypeInfo& type, uint64_t cols, uint64_t rows, uint8_t byte = 0)
{
    Matrix image;
    EXPECT_OK(image.SetCapacity(type, rows, cols));
    std::memset(image.GetRow(0), byte, image.GetSizeInBytes());
    return image;
}

inline std::string Encoded(const PropertyContainer& options, const Matrix& image)
{
    Array bytes;
    EXPECT_OK(Writer::Write(options, image, bytes));
    return TextOf(bytes);
}

inline Status Decode(std::string_view bytes, const PropertyContainer& options, Matrix& out)
{
    Reader reader;
    TAV_TRY(reader.Open(ArrayOf(bytes)));
    return reader.Read(options, out);
}

inline Matrix Decoded(std::string_view bytes, const PropertyContainer& options = {})
{
    Matrix image;
    EXPECT_OK(Decode(bytes, options, image));
    return image;
}

/// A real file with the given bytes, open in the given mode.
struct OpenFile
{
    explicit OpenFile(std::string_view bytes, const char* mode = "r+b")
    {
        WriteFile(path, bytes);
        handle = InternalUtils::OpenFileDataAccess(path.string(), mode);
    }

    // The order matters: path is made from folder, and handle is destroyed before the folder is.
    TempFolder folder;
    std::filesystem::path path = folder / "image.bin";
    DataAccessHandle handle;
};

} // namespace Tav::ImageIO
