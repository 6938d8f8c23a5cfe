#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Tav::ImageIO {

/// Room in this host for JPEG XR helpers at work, so that a limit on the host's address space bounds its helpers too.
///
/// Each helper may map the files that the host has mapped already, and `working` bytes of its own, which the host
/// reserves in its own address space for as long as the helper runs. The host and its helpers together thus never map
/// more than the host's limit, as the kernel reads it at each reservation. Helpers at work are no more than
/// `ThreadLimit()` of the thread that starts one, in the whole host.
///
/// Taking room waits while helpers at work hold what is needed, since they end and give it back; where none is at
/// work, there is no room, and std::bad_alloc is thrown. The waiting threads hold no room, so that they cannot wait for
/// each other.
class HelperRoom
{
public:
    /// Takes room for as many helpers as `wanted`, or fewer, but one at least, each with `working` bytes of its own.
    HelperRoom(uint64_t working, size_t wanted);
    /// Gives the room back, and wakes those that wait for it.
    ~HelperRoom();
    HelperRoom(const HelperRoom&) = delete;
    HelperRoom& operator=(const HelperRoom&) = delete;

    /// How many helpers it holds room for.
    size_t Count() const { return m_count; }

    /// How many helpers in this host hold room now.
    static size_t AtWork();

private:
    void* m_reserved = nullptr;
    uint64_t m_bytes = 0;
    size_t m_count = 0;
};

/// Maps memory that a helper will share with the host: calls `map` until it has done so, which it says with true, or
/// failed otherwise than with ENOMEM, which it leaves in errno. Between attempts, it waits for a helper at work to end.
/// errno is as it was when the mapping is made, since a job that saw ENOMEM is taken for one that ran out of memory.
/// Throws std::bad_alloc when there is no room and no helper at work, and what `Fail` throws for another failure.
void MapWhenThereIsRoom(const std::function<bool()>& map);

} // namespace Tav::ImageIO
