#include "CoreUtils/Matrix.h"

#include "CoreUtils/CheckedMath.h"

#include <cstring>

namespace Tav {

namespace {

constexpr const char* CheckOperation = "Tav::Matrix::Impl::CheckImageParamsDetails";

Status CheckImageParamsDetails(const TypeInfo& typeSpec, uint64_t numRows, uint64_t numCols)
{
    if (numRows == 0 || numCols == 0)
        return TAV_FAILURE_IN(CheckOperation, "Invalid 'numRows' and/or 'numCols' (zero).");
    if (!typeSpec.IsValid() || typeSpec.GetDim1() != 1)
        return TAV_FAILURE_IN(CheckOperation, "Invalid numeric type-spec.");
    if (typeSpec.GetKind() == Kind::Str)
        return TAV_FAILURE_IN(CheckOperation, "Invalid type-spec.");
    return TAV_SUCCESS_IN(CheckOperation);
}

} // namespace

Status Matrix::SetCapacity(const TypeInfo& typeSpec, uint64_t numRows, uint64_t numCols, uint64_t alignment,
                           bool alignRows)
{
    constexpr const char* Operation = "Tav::Matrix::Impl::SetCapacity";
    TAV_TRY(CheckImageParamsDetails(typeSpec, numRows, numCols));

    auto rowBytes = CheckedProduct(numCols, typeSpec.GetByteSize());
    if (rowBytes && alignRows && alignment != 0 && *rowBytes % alignment != 0)
        rowBytes = CheckedSum(*rowBytes, alignment - *rowBytes % alignment);
    const auto total = rowBytes ? CheckedProduct(numRows, *rowBytes) : std::nullopt;

    m_data = total ? static_cast<uint8_t*>(m_buffer.Reserve(TypeInfo::Of<uint8_t>(), *total, alignment)) : nullptr;
    if (!m_data)
        return TAV_FAILURE_IN(Operation, "");
    TAV_TRY(m_buffer.SetSize(*total));
    SetShape(typeSpec, numRows, numCols, *rowBytes);
    return TAV_SUCCESS_IN(Operation);
}

Status Matrix::SetCapacityExternal(const TypeInfo& typeSpec, uint64_t numRows, uint64_t numCols, uint64_t numRowBytes,
                                   uint8_t* data)
{
    TAV_TRY(CheckImageParamsDetails(typeSpec, numRows, numCols));
    const auto packed = CheckedProduct(numCols, typeSpec.GetByteSize());
    if (packed && numRowBytes == 0)
        numRowBytes = *packed;
    if (!packed || numRowBytes < *packed || !CheckedProduct(numRows, numRowBytes))
        return TAV_FAILURE_IN(CheckOperation, "Invalid/Inconsistent parameter 'numRowBytes'.");

    TAV_TRY(m_buffer.SetCapacityExternal(TypeInfo::Of<uint8_t>(), numRows * numRowBytes, data));
    m_data = data;
    SetShape(typeSpec, numRows, numCols, numRowBytes);
    return TAV_SUCCESS_IN("Tav::Matrix::Impl::SetCapacityExternal");
}

Status Matrix::AdoptBuffer(const TypeInfo& typeSpec, uint64_t numRows, uint64_t numCols, uint64_t numRowBytes,
                           Array buffer)
{
    constexpr const char* Operation = "Tav::Matrix::AdoptBuffer";
    TAV_TRY(CheckImageParamsDetails(typeSpec, numRows, numCols));
    const auto packed = CheckedProduct(numCols, typeSpec.GetByteSize());
    const auto total = CheckedProduct(numRows, numRowBytes);
    if (!packed || numRowBytes < *packed || !total || buffer.GetType() != TypeInfo::Of<uint8_t>() ||
        buffer.GetSize() < *total)
        return TAV_FAILURE_IN(Operation, "The buffer does not hold the rows.");

    m_buffer = std::move(buffer);
    m_data = static_cast<uint8_t*>(m_buffer.GetData());
    SetShape(typeSpec, numRows, numCols, numRowBytes);
    return TAV_SUCCESS_IN(Operation);
}

void Matrix::Realign(uint64_t alignment, bool alignRows)
{
    if (IsEmpty())
        return;
    if (KeepsLayout(alignment, alignRows))
    {
        m_buffer.MakeUnique();
        m_data = static_cast<uint8_t*>(m_buffer.GetData());
        return;
    }

    Matrix rebuilt;
    if (!rebuilt.SetCapacity(m_typeSpec, m_numRows, m_numCols, alignment, alignRows).IsOk())
        return;
    const auto* pixels = static_cast<const uint8_t*>(m_buffer.GetData());
    for (uint64_t row = 0; row < m_numRows; ++row)
        std::memcpy(rebuilt.GetRow(row), pixels + row * m_numRowBytes, m_numCols * m_typeSpec.GetByteSize());
    rebuilt.m_metadata = std::move(m_metadata);
    *this = std::move(rebuilt);
}

void Matrix::SetShape(const TypeInfo& typeSpec, uint64_t numRows, uint64_t numCols, uint64_t numRowBytes)
{
    m_typeSpec = typeSpec;
    m_numRows = numRows;
    m_numCols = numCols;
    m_numRowBytes = numRowBytes;
}

bool Matrix::KeepsLayout(uint64_t alignment, bool alignRows) const
{
    if (alignment <= 4 || alignment % 4 != 0)
        return HasAlignment(0);
    return HasAlignment(alignment) &&
           (alignRows ? IsRowAligned() : m_numRowBytes == m_numCols * m_typeSpec.GetByteSize());
}

uint8_t PixelTypeChannelCount(uint32_t pixelType)
{
    constexpr uint8_t Channels[] = {1, 3, 4, 3, 4, 4, 4};
    return pixelType < std::size(Channels) ? Channels[pixelType] : 0;
}

} // namespace Tav
