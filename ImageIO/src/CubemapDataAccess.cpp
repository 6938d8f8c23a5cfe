/*
 * Shifts positions by a fixed offset and passes reads and writes on to the parent; without a
 * parent, a transfer moves 0 bytes.
 */
#include "CubemapDataAccess.h"

namespace Tav::ImageIO {

Status CubemapDataAccess::Set(const DataAccessHandle& parent, uint64_t start, uint64_t end)
{
    if (!parent.IsValid())
        return TAV_FAILURE("Invalid data access handle.");
    // Together these tests place start within the parent as well and keep the size from wrapping.
    // A refusal leaves the earlier window as it was.
    if (parent->GetSize() < end || start > end)
        return TAV_FAILURE("Subsection spans outside range of data.");
    m_parent = parent;
    m_offset = start;
    m_size = end - start;
    return TAV_SUCCESS();
}

uint64_t CubemapDataAccess::Read(uint64_t position, uint64_t count, void* buffer)
{
    return m_parent.IsValid() ? m_parent->Read(m_offset + position, count, buffer) : 0;
}

uint64_t CubemapDataAccess::Write(uint64_t position, uint64_t count, const void* data)
{
    return m_parent.IsValid() ? m_parent->Write(m_offset + position, count, data) : 0;
}

Status CubemapDataAccess::SetSize(uint64_t size)
{
    m_size = size;
    return TAV_SUCCESS();
}

void CubemapDataAccess::SetType(const char* type)
{
    if (m_parent.IsValid())
        m_parent->SetType(type);
}

void CubemapDataAccess::Close()
{
    // Gives up this window's handle without calling the parent's Close, since other windows may
    // read through it.
    m_parent.Reset();
    m_offset = m_size = 0;
}

void CubemapDataAccess::Suspend()
{
    if (m_parent.IsValid())
        m_parent->Suspend();
}

} // namespace Tav::ImageIO
