/*
 * Carries out the transfers of resource handles within their bounds, and notes failed ones in the
 * shared state, because the caller gets only a byte count.
 */
#include "ResourceAccess.h"

namespace Tav::OpxFile {

ResourceReader::ResourceReader(std::string name, std::shared_ptr<File> file, uint64_t offset, uint64_t size,
                               std::shared_ptr<AccessState> state)
    : m_file(std::move(file)), m_state(std::move(state)), m_size(size), m_name(std::move(name)), m_offset(offset)
{}

uint64_t ResourceReader::Read(uint64_t offset, uint64_t count, void* buffer)
{
    const uint64_t size = m_size;
    // Tested first, or `size - offset` would wrap around. With size 100, offset 90 and count 20,
    // 10 bytes are read.
    if (offset >= size)
        return 0;
    count = std::min(count, size - offset);
    return m_state->Failure.Note(m_file->Read(m_offset + offset, count, buffer)).IsOk() ? count : 0;
}

Status ResourceReader::SetSize(uint64_t)
{
    return TAV_FAILURE("The resource is open for reading only.");
}

void ResourceReader::SetType(const char* type)
{
    if (type)
        m_type = type;
}

uint64_t ResourceWriter::Write(uint64_t offset, uint64_t count, const void* data)
{
    if (count == 0 || m_state->Sealed || !m_state->Failure.Note(m_file->Write(offset, count, data)).IsOk())
        return 0;
    // This loop only raises the size: a failed exchange reloads `size`, and the loop ends once
    // another thread has taken it as far.
    for (uint64_t size = m_size; size < offset + count && !m_size.compare_exchange_weak(size, offset + count);)
        continue;
    return count;
}

Status ResourceWriter::SetSize(uint64_t size)
{
    if (m_state->Sealed)
        return TAV_FAILURE(ReadOnlyMessage);
    TAV_TRY(m_state->Failure.Note(m_file->Resize(size)));
    m_size = size;
    return TAV_SUCCESS();
}

} // namespace Tav::OpxFile
