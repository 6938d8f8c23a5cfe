#pragma once

#include "CoreUtils/Array.h"
#include "CoreUtils/PropertyContainer.h"

namespace Tav {

/// An image or 2-D matrix: rows of pixels, each of dim0 channels of one kind, and a metadata tree.
///
/// Copies share the pixels and copy the metadata. Constness covers the shape and the metadata, not the pixels.
class Matrix
{
public:
    /// Gives the matrix a shape and storage. Storage that is large enough is kept with its bytes, whoever shares it.
    /// New storage is zeroed only when it is aligned (to a multiple of 4).
    Status SetCapacity(const TypeInfo& typeSpec, uint64_t numRows, uint64_t numCols, uint64_t alignment = 0,
                       bool alignRows = false);

    /// Wraps pixels that the caller keeps alive. A `numRowBytes` of 0 means packed rows.
    Status SetCapacityExternal(const TypeInfo& typeSpec, uint64_t numRows, uint64_t numCols, uint64_t numRowBytes,
                               uint8_t* data);

    /// Takes `buffer`, a u8 array that holds the rows, as its storage.
    Status AdoptBuffer(const TypeInfo& typeSpec, uint64_t numRows, uint64_t numCols, uint64_t numRowBytes,
                       Array buffer);

    /// Makes the pixels this matrix's own, laying them out anew if the alignment asks for it.
    void Realign(uint64_t alignment, bool alignRows);

    uint64_t GetNumRows() const { return m_numRows; }
    uint64_t GetNumCols() const { return m_numCols; }
    uint64_t GetNumRowBytes() const { return m_numRowBytes; }
    uint8_t GetNumChannels() const { return m_typeSpec.GetDim0(); }
    const TypeInfo& GetTypeSpec() const { return m_typeSpec; }
    uint64_t GetSizeInBytes() const { return m_buffer.GetSize(); }
    bool IsEmpty() const { return m_buffer.IsEmpty(); }
    bool HasAlignment(uint64_t alignment) const { return m_buffer.HasAlignment(alignment); }
    bool IsRowAligned() const { return m_buffer.GetAlignment() != 0 && m_numRowBytes % m_buffer.GetAlignment() == 0; }

    /// The samples of a row, which the caller keeps below the row count; null without storage.
    template <class T = uint8_t>
    T* GetRow(uint64_t row) const
    {
        return m_data ? reinterpret_cast<T*>(m_data + row * m_numRowBytes) : nullptr;
    }

    PropertyContainer& GetMetadata() { return m_metadata; }
    const PropertyContainer& GetMetadata() const { return m_metadata; }
    void SetMetadata(PropertyContainer metadata) { m_metadata = std::move(metadata); }

private:
    void SetShape(const TypeInfo& typeSpec, uint64_t numRows, uint64_t numCols, uint64_t numRowBytes);
    bool KeepsLayout(uint64_t alignment, bool alignRows) const;

    uint64_t m_numRows = 0;
    uint64_t m_numCols = 0;
    uint64_t m_numRowBytes = 0;
    Array m_buffer;
    uint8_t* m_data = nullptr;
    TypeInfo m_typeSpec;
    PropertyContainer m_metadata;
};

/// The channels of one of the image codecs' pixel types; 0 where that is not fixed.
uint8_t PixelTypeChannelCount(uint32_t pixelType);

} // namespace Tav
