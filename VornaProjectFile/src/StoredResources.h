#pragma once

#include "ResourceAccess.h"
#include "Resources.h"

#include <set>

namespace Tav::OpxFile {

/// The resources in a finished project file. All handles share its one descriptor.
class StoredResources final : public Resources
{
public:
    StoredResources(std::shared_ptr<File> file, ResourceTable table)
        : m_file(std::move(file)), m_table(std::move(table))
    {}

    bool Has(const ResourceKey& key) const override { return m_table.contains(key); }

    /// Verifies the whole resource the first time.
    Status OpenForReading(const ResourceKey& key, DataAccessHandle& handle) override;
    Status OpenForWriting(const ResourceKey& key, DataAccessHandle& handle) override;

    /// Fails if a read through any handle has.
    Status CheckReads() const;

private:
    const std::shared_ptr<File> m_file;
    const ResourceTable m_table;
    const std::shared_ptr<AccessState> m_state = std::make_shared<AccessState>();

    std::mutex m_mutex;
    std::set<const Extent*> m_verified;
};

} // namespace Tav::OpxFile
