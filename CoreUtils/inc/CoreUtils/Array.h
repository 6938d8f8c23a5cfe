#pragma once

#include "CoreUtils/Status.h"
#include "CoreUtils/TypeInfo.h"

#include <functional>
#include <memory>
#include <span>

namespace Tav {

/// A run of elements of one type, in owned memory, in the caller's memory or in a mapped file.
///
/// Copies share the storage, and a write through one is seen by all; `MakeUnique` ends the sharing. Different
/// handles on one storage may be copied and released on different threads; one handle belongs to one thread.
class Array
{
public:
    template <class T>
    class View;

    Array() = default;
    Array(const Array&) = default;
    Array(Array&& other) noexcept;
    Array& operator=(Array other) noexcept;
    ~Array();

    /// An owned copy of `count` scalars. Throws std::bad_alloc.
    template <Scalar T>
    static Array CopyOf(const T* values, uint64_t count)
    {
        return CopyOf(TypeInfo::Of<T>(), values, count);
    }

    /// Storage for at least `count` elements. Storage that is large enough is kept, whoever shares it; otherwise the
    /// contents are lost and the size is 0. An alignment that is a multiple of 4 gives aligned, zeroed storage.
    /// Null when the array holds another type or cannot grow (wrapped or mapped). A lack of memory throws
    /// std::bad_alloc, but gives null for aligned storage and texts.
    void* Reserve(const TypeInfo& type, uint64_t count, uint64_t alignment = 0);

    /// Sets the number of elements in use, at most the capacity.
    Status SetSize(uint64_t size);
    void Clear() { m_size = 0; }

    /// Copies the elements in use if the storage is shared or the caller's. Throws std::bad_alloc.
    void MakeUnique();

    /// Takes over `count` packed elements at `data`, such as a mapping, which `release` gives back with the last
    /// handle. `alignment` is what the address is known to be a multiple of. A larger `Reserve` replaces them.
    static Array Adopt(const TypeInfo& type, uint64_t count, void* data, uint64_t alignment,
                       std::function<void()> release);

    /// Wraps memory that the caller keeps alive. A stride of 0 means packed.
    Status SetCapacityExternal(const TypeInfo& type, uint64_t count, void* data, uint64_t stride = 0);

    /// Maps a region of a file, creating or lengthening a writable one. When the last handle goes, a writable file is
    /// removed if that was asked for, or else cut after the elements in use. Null on failure.
    void* SetCapacityFileMapped(const String& path, bool readOnly, const TypeInfo& type, uint64_t offset,
                                uint64_t count, uint64_t stride, bool deleteOnRelease);

    const TypeInfo& GetType() const { return m_type; }
    uint64_t GetSize() const { return m_size; }
    uint64_t GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_size == 0; }
    uint64_t GetAlignment() const { return m_alignment; }
    bool HasAlignment(uint64_t alignment) const { return m_alignment == alignment; }
    void* GetData() const { return m_data; }

    /// The data, and its stride, if `type` is the array's type or a single scalar of its kind; otherwise null.
    void* GetData(const TypeInfo& type, uint64_t& stride) const;

    /// All scalars of the elements in use. Empty unless they are of kind `T` and packed.
    template <Element T>
    std::span<T> Span() const
    {
        if (m_type.GetKind() != Kind::Of<T> || m_stride != m_type.GetByteSize())
            return {};
        return {static_cast<T*>(m_data), m_size * m_type.GetElementCount()};
    }

private:
    class Storage;

    Array(const TypeInfo& type, uint64_t count, uint64_t stride, void* data, std::shared_ptr<Storage> storage);
    static Array Allocated(const TypeInfo& type, uint64_t count, uint64_t stride, uint64_t alignment);
    static Array CopyOf(const TypeInfo& type, const void* values, uint64_t count);
    void Swap(Array& other) noexcept;

    TypeInfo m_type;
    uint64_t m_size = 0;
    uint64_t m_capacity = 0;
    uint64_t m_stride = 0;
    uint64_t m_alignment = 0;
    void* m_data = nullptr;
    std::shared_ptr<Storage> m_storage; // Null for the caller's memory.
};

/// Passed where an array is optional.
extern const Array EmptyArray;

/// Walks an array's elements in order, or in the order of an index array of u32 element numbers, which must all lie
/// below the capacity. A view is its own iterator, and borrows both arrays. An array of another kind looks empty.
template <class T>
class Array::View
{
public:
    /// With `useCapacity`, an array of size 0 is walked up to its capacity.
    explicit View(const Array& data, const Array& index = EmptyArray, bool useCapacity = false)
        : m_base(static_cast<char*>(data.GetData(TypeInfo::Of<T>(), m_stride)))
    {
        const uint64_t count = useCapacity && data.IsEmpty() ? data.GetCapacity() : data.GetSize();
        if (!m_base || count == 0)
            return;
        m_index = index.IsEmpty() ? nullptr : static_cast<const uint32_t*>(index.GetData());
        m_count = m_index ? index.GetSize() : count;
    }

    uint64_t GetCount() const { return m_count; }
    T& operator*() const { return *reinterpret_cast<T*>(m_base + m_stride * (m_index ? m_index[m_at] : m_at)); }
    bool operator==(const View& other) const { return m_at == other.m_at; }

    View& operator++()
    {
        ++m_at;
        return *this;
    }

    View begin() const { return *this; }
    View end() const
    {
        View last = *this;
        last.m_at = m_count;
        return last;
    }

private:
    uint64_t m_stride = 0;
    char* m_base;
    const uint32_t* m_index = nullptr;
    uint64_t m_count = 0;
    uint64_t m_at = 0;
};

} // namespace Tav
