#include "ScratchResources.h"

#include <CoreUtils/Parallel.h>

#include <utility>
#include <vector>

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
    // Each resource's place follows from the sizes of those before it, so that all can be copied at once. A file is
    // opened only while it is measured and while it is copied: a project may have thousands.
    struct Copy
    {
        uint64_t fileNumber;
        Extent* extent;
    };
    std::vector<Copy> copies;
    copies.reserve(m_fileNumbers.size());
    for (const auto& [key, fileNumber] : m_fileNumbers)
    {
        File in;
        TAV_TRY(in.Open(PathOf(fileNumber)));
        Extent& extent = table[key] = {end, in.GetInitialSize()};
        copies.push_back({fileNumber, &extent});
        end += extent.Size;
    }

    const double share = 1.0 / static_cast<double>(copies.size());
    return ParallelTry(copies.size(), [&](size_t index) {
        if (updater.IsCancelled())
            return TAV_FAILURE("User cancelled.");
        File in;
        TAV_TRY(in.Open(PathOf(copies[index].fileNumber)));
        Extent& extent = *copies[index].extent;
        uint64_t at = extent.Offset;
        TAV_TRY(ChecksumOf(in, 0, extent.Size, extent.Checksum, [&](ByteSpan piece) {
            return out.Write(std::exchange(at, at + piece.size()), piece.size(), piece.data());
        }));
        // Written out while the other resources are still being copied, the bytes cost the final sync less.
        out.StartWriteback(extent.Offset, extent.Size);
        updater.Advance(share);
        return TAV_SUCCESS();
    });
}

} // namespace Tav::OpxFile
