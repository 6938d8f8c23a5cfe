/*
 * Handles on blocks of strided elements, several of which may share one reference-counted storage.
 * Memory lent by a caller has a null `m_storage` and must outlive its use here. Operations that
 * change the block assign a new handle over this one, so the destructor lets the old share go,
 * after reporting the bytes in use. `MakeUnique` gives a handle a block of its own.
 */
#include "CoreUtils/Array.h"

#include "ArrayStorage.h"
#include "CoreUtils/CheckedMath.h"

#include <algorithm>
#include <cstring>

namespace Tav {

const Array EmptyArray;

namespace {

/// The stride of `count` elements in somebody else's memory, or 0 when they cannot be laid out that way.
uint64_t ForeignStride(const TypeInfo& type, uint64_t count, uint64_t stride)
{
    // A stride of 0 asks for packed elements. Any other must cover a whole element: for f32:3, of
    // 12 bytes, 16 leaves gaps of 4 and 8 is refused.
    if (stride == 0)
        stride = type.GetByteSize();
    const bool sound = type.IsValid() && count != 0 && stride >= type.GetByteSize() && CheckedProduct(count, stride);
    return sound ? stride : 0;
}

} // namespace

Array::Array(Array&& other) noexcept
{
    Swap(other);
}

Array& Array::operator=(Array other) noexcept
{
    Swap(other);
    return *this;
}

Array::~Array()
{
    // Runs before `m_storage` itself is destroyed, so the last handle's note reaches the storage
    // ahead of its release; for a mapped file it decides where the file is cut.
    if (m_storage)
        m_storage->NoteBytesInUse(m_size * m_stride);
}

Array Array::CopyOf(const TypeInfo& type, const void* values, uint64_t count)
{
    Array copy;
    if (!copy.Reserve(type, count))
        throw std::bad_alloc();
    copy.m_size = count;
    if (count != 0)
        std::memcpy(copy.m_data, values, count * copy.m_stride);
    return copy;
}

void* Array::Reserve(const TypeInfo& type, uint64_t count, uint64_t alignment)
{
    // A block of the same type that is large enough stays, with its contents and size; the
    // alignment is not compared.
    if (m_data && m_capacity >= count && m_type == type)
        return m_data;
    // Lent memory has no storage and a mapped file is not owned, so neither can be swapped for a
    // larger block.
    const bool canGrow = !m_data || (m_storage && m_storage->IsOwned());
    if (!type.IsValid() || (m_type.IsValid() && m_type != type) || !canGrow ||
        !CheckedProduct(count, type.GetByteSize()))
        return nullptr;

    // The old storage goes first, so that the two never add up. `type` may be this array's own.
    const TypeInfo wanted = type;
    *this = Array();
    *this = Allocated(wanted, count, wanted.GetByteSize(), alignment % 4 == 0 ? alignment : 0);
    // Null if the allocation failed, and the old contents are gone by then; a new block starts
    // with size 0.
    return m_data;
}

Status Array::SetSize(uint64_t size)
{
    if (size > m_capacity)
        return TAV_FAILURE("Requested size larger than maximum size.");
    m_size = size;
    return TAV_SUCCESS();
}

void Array::MakeUnique()
{
    // Lent memory has no storage, so its use count is 0 and it is copied too.
    if (!m_data || m_storage.use_count() == 1)
        return;

    // This handle keeps its share until the copy is made: another thread may be dropping the only other one.
    const bool texts = m_type.GetKind() == Kind::Str;
    Array copy = Allocated(m_type, m_size, texts ? m_type.GetByteSize() : m_stride, m_alignment);
    if (!copy.m_data)
        throw std::bad_alloc();
    copy.m_size = m_size;

    // Strides count bytes: three elements of 12 bytes at a stride of 16 take 2 * 16 + 12 = 44
    // bytes.
    const auto* from = static_cast<const char*>(m_data);
    if (texts)
    {
        auto* to = static_cast<String*>(copy.m_data);
        for (uint64_t element = 0; element < m_size; ++element)
            to = std::copy_n(reinterpret_cast<const String*>(from + element * m_stride), m_type.GetElementCount(), to);
    }
    else if (m_size != 0)
    {
        // The gap after the last element need not exist in the caller's memory.
        std::memcpy(copy.m_data, from, (m_size - 1) * m_stride + m_type.GetByteSize());
    }
    Swap(copy);
}

Array Array::Adopt(const TypeInfo& type, uint64_t count, void* data, uint64_t alignment, std::function<void()> release)
{
    std::shared_ptr<Storage> storage = Storage::Adopt(data, std::move(release));
    Array adopted(type, count, type.GetByteSize(), data, std::move(storage));
    adopted.m_alignment = alignment;
    return adopted;
}

Status Array::SetCapacityExternal(const TypeInfo& type, uint64_t count, void* data, uint64_t stride)
{
    constexpr const char* Operation = "Tav::Array::Impl::SetCapacityExternal";
    stride = ForeignStride(type, count, stride);
    if (stride == 0 || !data || (m_type.IsValid() && m_type != type))
        return TAV_FAILURE_IN(Operation, "");

    // The same address is accepted again only with equal count and stride, and then nothing
    // changes.
    if (data != m_data)
        *this = Array(type, count, stride, data, nullptr);
    else if (count != m_size || stride != m_stride)
        return TAV_FAILURE_IN(Operation, "");
    return TAV_SUCCESS_IN(Operation);
}

void* Array::SetCapacityFileMapped(const String& path, bool readOnly, const TypeInfo& type, uint64_t offset,
                                   uint64_t count, uint64_t stride, bool deleteOnRelease)
{
    // Texts are pointers, which a file cannot hold.
    stride = ForeignStride(type, count, stride);
    // The end of the range must fit a signed 64-bit file offset.
    if (stride == 0 || path.IsEmpty() || type.GetKind() == Kind::Str || !RangeFits(offset, count * stride, INT64_MAX))
        return nullptr;

    // Releasing may cut or remove the very file that is mapped next.
    const TypeInfo wanted = type;
    *this = Array();
    if (const auto storage = Storage::Map(path, readOnly, offset, count * stride, deleteOnRelease))
        *this = Array(wanted, count, stride, storage->GetData(), storage);
    return m_data;
}

void* Array::GetData(const TypeInfo& type, uint64_t& stride) const
{
    // A scalar of the same kind is accepted too: f32 on an f32:3 array points at the first
    // component, with the stride still that of whole elements.
    const bool fits = type == m_type || (type.GetKind() == m_type.GetKind() && type.GetElementCount() == 1);
    if (!fits || !m_data || m_capacity == 0)
        return nullptr;
    stride = m_stride;
    return m_data;
}

Array::Array(const TypeInfo& type, uint64_t count, uint64_t stride, void* data, std::shared_ptr<Storage> storage)
    : m_type(type), m_size(count), m_capacity(count), m_stride(stride), m_data(data), m_storage(std::move(storage))
{}

Array Array::Allocated(const TypeInfo& type, uint64_t count, uint64_t stride, uint64_t alignment)
{
    const bool texts = type.GetKind() == Kind::Str;
    const auto storage =
        texts ? Storage::AllocateTexts(count * type.GetElementCount()) : Storage::Allocate(count * stride, alignment);
    if (!storage)
        return {};

    Array array(type, count, stride, storage->GetData(), storage);
    array.m_size = 0;
    array.m_alignment = texts ? 0 : alignment;
    return array;
}

void Array::Swap(Array& other) noexcept
{
    // Moves and assignment go through here, so a field left out would stay with the wrong handle.
    std::swap(m_type, other.m_type);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_stride, other.m_stride);
    std::swap(m_alignment, other.m_alignment);
    std::swap(m_data, other.m_data);
    std::swap(m_storage, other.m_storage);
}

} // namespace Tav
