#include "HelperRoom.h"

#include <CoreUtils/CheckedMath.h>
#include <CoreUtils/Parallel.h>

#include <sys/mman.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>

#include "HelperProcesses.h"

namespace Tav::ImageIO {

namespace {

std::mutex roomMutex;
std::condition_variable roomGivenBack;
size_t helpersAtWork = 0; // guarded by roomMutex

/// Address space that nothing may use, which counts against the host's limit all the same.
void* Reserve(uint64_t bytes)
{
    void* reserved = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved != MAP_FAILED)
        return reserved;
    if (errno != ENOMEM)
        Fail(errno);
    return nullptr;
}

} // namespace

HelperRoom::HelperRoom(uint64_t working, size_t wanted)
{
    // The caller's own limit: it differs from one tree of loops to another.
    const size_t limit = ThreadLimit();
    // A reservation that did not fit before one that did is no failure of the job's.
    const int error = errno;
    std::unique_lock lock(roomMutex);
    for (;;)
    {
        for (size_t count = std::min(wanted, limit - std::min(limit, helpersAtWork)); count > 0; --count)
        {
            const auto bytes = CheckedProduct(working, uint64_t{count});
            if (!bytes)
                continue;
            if (void* reserved = Reserve(*bytes))
            {
                m_reserved = reserved;
                m_bytes = *bytes;
                m_count = count;
                helpersAtWork += count;
                errno = error;
                return;
            }
        }
        // Only helpers at work give back room that was there when this began; other jobs' memory comes and goes.
        if (helpersAtWork == 0)
            throw std::bad_alloc();
        roomGivenBack.wait(lock);
    }
}

HelperRoom::~HelperRoom()
{
    {
        const std::lock_guard lock(roomMutex);
        munmap(m_reserved, m_bytes);
        helpersAtWork -= m_count;
    }
    roomGivenBack.notify_all();
}

size_t HelperRoom::AtWork()
{
    const std::lock_guard lock(roomMutex);
    return helpersAtWork;
}

void MapWhenThereIsRoom(const std::function<bool()>& map)
{
    const int error = errno;
    std::unique_lock lock(roomMutex);
    while (!map())
    {
        if (errno != ENOMEM)
            Fail(errno);
        if (helpersAtWork == 0)
            throw std::bad_alloc();
        roomGivenBack.wait(lock);
    }
    errno = error;
}

} // namespace Tav::ImageIO
