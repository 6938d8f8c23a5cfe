/*
 * Serves reads through a byte view, and moves that view onto a vector of its own at the first
 * write or resize. Both changes go through one helper that turns a failed allocation into a
 * refusal.
 */
#include "MemoryDataAccess.h"

#include <CoreUtils/CheckedMath.h>

#include <algorithm>

namespace Tav::ImageIO {

uint64_t MemoryDataAccess::Read(uint64_t offset, uint64_t count, void* buffer)
{
    if (offset >= m_bytes.size())
        return 0;
    // Of 10 bytes, a read of 8 at offset 6 yields 4.
    count = std::min(count, m_bytes.size() - offset);
    std::copy_n(m_bytes.data() + offset, count, static_cast<uint8_t*>(buffer));
    return count;
}

uint64_t MemoryDataAccess::Write(uint64_t offset, uint64_t count, const void* data)
{
    const std::optional<uint64_t> end = CheckedSum(offset, count);
    // The maximum keeps a write inside the data from shortening it.
    if (!end || !OwnAndResize(std::max(*end, m_bytes.size())))
        return 0;
    std::copy_n(static_cast<const uint8_t*>(data), count, m_owned.data() + offset);
    return count;
}

Status MemoryDataAccess::SetSize(uint64_t size)
{
    return OwnAndResize(size) ? TAV_SUCCESS() : TAV_FAILURE("Out of memory.");
}

// Throws nothing, since a C library may be the caller.
bool MemoryDataAccess::OwnAndResize(uint64_t size)
try
{
    if (m_bytes.data() != m_owned.data())
        m_owned.assign(m_bytes.begin(), m_bytes.end());
    m_owned.resize(size);
    // Resizing may move the vector, so the view is taken anew.
    m_bytes = m_owned;
    return true;
}
catch (const std::exception&)
{
    return false;
}

} // namespace Tav::ImageIO
