/*
 * Hands out read-only handles on a finished file's resources, and reports reads that failed
 * through them as damage.
 */
#include "StoredResources.h"

namespace Tav::OpxFile {

Status StoredResources::OpenForReading(const ResourceKey& key, DataAccessHandle& handle)
{
    const Extent& extent = m_table.at(key);
    if (std::unique_lock lock(m_mutex); !m_verified.contains(&extent))
    {
        // The lock is not held during the long check, so two threads may verify the same resource
        // at once; the second insert then changes nothing. A failed check leaves no mark, and the
        // next opening repeats it.
        lock.unlock();
        TAV_TRY(Verify(*m_file, extent, key.Describe()));
        lock.lock();
        m_verified.insert(&extent);
    }
    handle.Attach(std::make_unique<ResourceReader>(key.Type, m_file, extent.Offset, extent.Size, m_state));
    return TAV_SUCCESS();
}

Status StoredResources::OpenForWriting(const ResourceKey&, DataAccessHandle&)
{
    return TAV_FAILURE(ReadOnlyMessage);
}

Status StoredResources::CheckReads() const
{
    if (const Status failure = m_state->Failure.Get(); !failure.IsOk())
        return TAV_DAMAGED(std::string("a resource became unreadable. ") + failure.GetMessage());
    return TAV_SUCCESS();
}

} // namespace Tav::OpxFile
