#pragma once

#include "ProjectHierarchy/IfcConnection.h"

#include <memory>

namespace Tav::ProjHier {

/// What every object knows of its project, and the start of each request that it sends.
struct ProjectLink
{
    std::shared_ptr<IfcConnection> Connection;
    uint64_t ProjectId = 0;

    bool operator==(const ProjectLink&) const = default;

    /// A tree that names the project.
    PropertyContainer NewRequest() const;

    /// A tree that names the project and one of its objects.
    PropertyContainer NewRequest(const char* idKey, uint64_t id) const;
};

} // namespace Tav::ProjHier
