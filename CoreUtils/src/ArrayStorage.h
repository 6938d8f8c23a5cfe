#pragma once

#include "CoreUtils/Array.h"

namespace Tav {

/// What the handles on one array share. It is freed with the last of them.
class Array::Storage
{
public:
    virtual ~Storage() = default;

    // Each of these gives null when it fails.

    /// A block that is zeroed if `alignment` is not 0, and not initialised otherwise. A lack of memory for the
    /// latter is thrown.
    static std::shared_ptr<Storage> Allocate(uint64_t bytes, uint64_t alignment);

    /// `count` empty `String` objects.
    static std::shared_ptr<Storage> AllocateTexts(uint64_t count);

    static std::shared_ptr<Storage> Map(const String& path, bool readOnly, uint64_t offset, uint64_t bytes,
                                        bool deleteOnRelease);

    /// Memory of somebody else's making, which `release` gives back.
    static std::shared_ptr<Storage> Adopt(void* data, std::function<void()> release);

    virtual void* GetData() = 0;

    /// False for a mapped file, which is never swapped for larger storage.
    virtual bool IsOwned() const { return true; }

    /// Every handle says how much it was using when it lets go.
    virtual void NoteBytesInUse(uint64_t) {}

private:
    class Heap;
    class Texts;
    class Mapped;
    class Adopted;
};

} // namespace Tav
