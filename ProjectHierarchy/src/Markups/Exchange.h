#pragma once

#include "ProjectHierarchy/Markups/ApiVersion.h"
#include "ProjectHierarchy/Markups/Vocabulary.h"
#include "ProjectHierarchy/ProjectLink.h"

namespace Tav::ProjHier::Markups {

/// One markup request and its reply. The request starts out with the project's id and the API version.
struct Exchange
{
    /// Negotiates the version.
    explicit Exchange(const ProjectLink& link) : Exchange(link, NegotiateApiVersion(link.Connection.get())) {}

    Exchange(const ProjectLink& link, uint64_t version)
        : connection(link.Connection.get()), apiVersion(version), request(link.NewRequest(Key::ApiVersion, version))
    {}

    Status Send(const char* command)
    {
        return connection ? connection->Request(command, request, reply) : TAV_FAILURE("No IfcConnection.");
    }

    IfcConnection* connection;
    uint64_t apiVersion;
    PropertyContainer request;
    PropertyContainer reply;
};

} // namespace Tav::ProjHier::Markups
