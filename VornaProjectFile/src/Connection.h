#pragma once

#include "Catalogue.h"
#include "Resources.h"

#include <ProjectHierarchy/Project.h>

#include <mutex>

namespace Tav::OpxFile {

/// Serves one project, from any thread: requests from its catalogue, and handles from its resources.
class Connection final : public IfcConnection, public std::enable_shared_from_this<Connection>
{
public:
    Connection(Catalogue catalogue, std::shared_ptr<Resources> resources);

    ProjHier::Project GetProject();

    /// From now on requests that would change the project are refused, and its catalogue may be read freely.
    const Catalogue& Seal();

    Status GetServerVersion(uint16_t& major, uint16_t& minor, uint16_t& patch) override;
    Status GetAccessHandle(const PropertyContainer& props, DataAccessHandle& handle) override;

private:
    Status Answer(const char* command, const PropertyContainer& props, const ArrayContainer& arrays,
                  PropertyContainer& reply, ArrayContainer& replyArrays) override;
    Status CheckProjectId(const PropertyContainer& props) const;
    Status FindResourceKey(const PropertyContainer& props, ResourceKey& key);

    const std::shared_ptr<Resources> m_resources;

    std::mutex m_mutex;
    Catalogue m_catalogue;
    bool m_sealed = false;
};

} // namespace Tav::OpxFile
