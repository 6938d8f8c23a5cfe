#pragma once

#include "ResourceAccess.h"
#include "Resources.h"

#include <CoreUtils/ProgressReporter.h>

namespace Tav::OpxFile {

/// The resources of a project that is being built: a file each, in a folder that somebody else owns.
/// A file is open only while a handle on it lives.
class ScratchResources final : public Resources
{
public:
    explicit ScratchResources(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    bool Has(const ResourceKey& key) const override;
    Status OpenForReading(const ResourceKey& key, DataAccessHandle& handle) override;
    Status OpenForWriting(const ResourceKey& key, DataAccessHandle& handle) override;

    /// Ends all writing, also through the handles that are still open.
    void Seal() { m_state->Sealed = true; }

    /// The first transfer that failed, if any has.
    Status CheckTransfers() const { return m_state->Failure.Get(); }

    /// Copies the resources to `out` from `end` on, and moves `end` behind them. Fails if any transfer ever has.
    Status CopyTo(File& out, uint64_t& end, ResourceTable& table, ProgressReporter& progress) const;

private:
    std::filesystem::path PathOf(uint64_t fileNumber) const { return m_folder / std::to_string(fileNumber); }

    const std::filesystem::path m_folder;
    const std::shared_ptr<AccessState> m_state = std::make_shared<AccessState>();

    mutable std::mutex m_mutex;
    std::map<ResourceKey, uint64_t> m_fileNumbers;
    uint64_t m_lastFileNumber = 0;
};

} // namespace Tav::OpxFile
