/*
 * Provides the memory behind arrays: raw heap blocks, arrays of `String`, and adopted memory with
 * its release function. The static functions check the size, build the storage and test its
 * pointer, so callers get either usable storage or null, or an exception.
 */
#include "ArrayStorage.h"

#include "CoreUtils/CheckedMath.h"
#include "CoreUtils/LargeBlocks.h"

#include <algorithm>
#include <cstdlib>

namespace Tav {

namespace {
/// No allocation can be larger, and asking for one upsets allocators.
constexpr uint64_t MaxBytes = PTRDIFF_MAX;
} // namespace

class Array::Storage::Heap final : public Storage
{
public:
    // The extra `alignment` bytes leave room to move the start forward. Without alignment at least
    // one byte is requested, so that null can only mean failure.
    Heap(uint64_t bytes, uint64_t alignment)
        : m_block(alignment ? std::calloc(bytes + alignment, 1) : std::malloc(std::max<uint64_t>(bytes, 1))),
          m_bytes(bytes), m_alignment(std::max<uint64_t>(alignment, 1))
    {
        PreferHugePages(m_block.get(), m_bytes);
    }

    ~Heap() override { ReturnPages(m_block.get(), m_bytes); }

    void* GetData() override
    {
        // By hand, because an alignment need not be a power of two.
        const uint64_t excess = reinterpret_cast<uintptr_t>(m_block.get()) % m_alignment;
        // At address 1000 with alignment 48 the excess is 40, so the data starts 8 bytes on, at
        // 1008. A null block stays null, which `Allocate` relies on.
        return static_cast<char*>(m_block.get()) + (excess ? m_alignment - excess : 0);
    }

private:
    struct Free
    {
        void operator()(void* block) const { std::free(block); }
    };

    std::unique_ptr<void, Free> m_block;
    uint64_t m_bytes;
    uint64_t m_alignment;
};

class Array::Storage::Texts final : public Storage
{
public:
    explicit Texts(uint64_t count) : m_texts(new (std::nothrow) String[count]) {}

    void* GetData() override { return m_texts.get(); }

private:
    std::unique_ptr<String[]> m_texts;
};

class Array::Storage::Adopted final : public Storage
{
public:
    Adopted(void* data, std::function<void()> release) : m_data(data), m_release(std::move(release)) {}
    ~Adopted() override { m_release(); }

    void* GetData() override { return m_data; }

private:
    void* m_data;
    std::function<void()> m_release;
};

std::shared_ptr<Array::Storage> Array::Storage::Adopt(void* data, std::function<void()> release)
{
    try
    {
        return std::make_shared<Adopted>(data, std::move(release));
    }
    catch (...)
    {
        // Only the allocation can throw here, before `release` has been moved from, so it is still
        // callable.
        release();
        throw;
    }
}

std::shared_ptr<Array::Storage> Array::Storage::Allocate(uint64_t bytes, uint64_t alignment)
{
    if (!RangeFits(alignment, bytes, MaxBytes))
        return nullptr;
    auto storage = std::make_shared<Heap>(bytes, alignment);
    if (!storage->GetData() && alignment == 0)
        throw std::bad_alloc();
    return storage->GetData() ? storage : nullptr;
}

std::shared_ptr<Array::Storage> Array::Storage::AllocateTexts(uint64_t count)
{
    // Keeps the byte size of the array below the limit before `new` multiplies it out.
    if (count >= MaxBytes / sizeof(String))
        return nullptr;
    auto storage = std::make_shared<Texts>(count);
    return storage->GetData() ? storage : nullptr;
}

} // namespace Tav
