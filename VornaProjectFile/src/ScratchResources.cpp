#include "ScratchResources.h"

#include <utility>

namespace Tav::OpxFile {

bool ScratchResources::Has(const ResourceKey& key) const
{
    const std::lock_guard lock(m_mutex);
    return m_fileNumbers.contains(key);
}

Status ScratchResources::OpenForReading(const ResourceKey& key, DataAccessHandle& handle)
{
    const std::lock_guard lock(m_mutex);
    const auto file = std::make_shared<File>();
    TAV_TRY(file->Open(PathOf(m_fileNumbers.at(key))));
    handle.Attach(std::make_unique<ResourceReader>(key.Type, file, 0, file->GetInitialSize(), m_state));
    return TAV_SUCCESS();
}

Status ScratchResources::OpenForWriting(const ResourceKey& key, DataAccessHandle& handle)
{
    if (m_state->Sealed)
        return TAV_FAILURE(ReadOnlyMessage);

    // Always a new file, so that a handle from an earlier opening cannot write into this one.
    const std::lock_guard lock(m_mutex);
    const auto file = std::make_shared<File>();
    TAV_TRY(m_state->Failure.Note(file->Create(PathOf(++m_lastFileNumber))));
    if (const uint64_t earlier = std::exchange(m_fileNumbers[key], m_lastFileNumber))
    {
        std::error_code ignored;
        std::filesystem::remove(PathOf(earlier), ignored);
    }
    handle.Attach(std::make_unique<ResourceWriter>(key.Type, file, m_state));
    return TAV_SUCCESS();
}

Status ScratchResources::CopyTo(File& out, uint64_t& end, ResourceTable& table, ProgressReporter& progress) const
{
    TAV_TRY(CheckTransfers());

    const std::lock_guard lock(m_mutex);
    ProgressUpdater updater(progress);
    for (const auto& [key, fileNumber] : m_fileNumbers)
    {
        if (updater.IsCancelled())
            return TAV_FAILURE("User cancelled.");

        File in;
        TAV_TRY(in.Open(PathOf(fileNumber)));
        Extent& extent = table[key] = {end, in.GetInitialSize()};
        TAV_TRY(ChecksumOf(in, 0, extent.Size, extent.Checksum, [&](ByteSpan piece) {
            return out.Write(std::exchange(end, end + piece.size()), piece.size(), piece.data());
        }));
        updater.Advance(1.0 / static_cast<double>(m_fileNumbers.size()));
    }
    return TAV_SUCCESS();
}

} // namespace Tav::OpxFile
