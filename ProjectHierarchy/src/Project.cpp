/*
 * Validates a project and passes its link, the connection with the project id, to the workspaces,
 * terrestrials and geotags that are loaded or created through it. An invalid project is refused
 * before any request is sent. The id of the terrestrial is fetched once and then shared by later
 * calls under a lock.
 */
#include "ProjectHierarchy/Project.h"

#include "Messages.h"
#include "ProjectHierarchy/Vocabulary.h"

#include <CoreUtils/Logger.h>

namespace Tav::ProjHier {

Project::Project(std::shared_ptr<IfcConnection> connection, PropertyContainer properties)
    : m_connection(std::move(connection)), m_properties(std::move(properties))
{}

bool Project::IsValid() const
{
    // A project without an id property reads as id 0, so 0 can't serve as a real id.
    return m_connection && GetProjectId(*this) != 0;
}

String Project::GetName() const
{
    return m_properties.GetOr<String>(Key::ProjectName);
}

ProjectLink Project::GetLink() const
{
    return {m_connection, m_properties.GetOr<uint64_t>(Key::ProjectId)};
}

Status Project::GetDefaultWorkspace(Workspace& workspace) const
{
    if (!IsValid())
        return TAV_FAILURE("Only valid Project objects can have Workspace children.");
    return workspace.LoadDefaultWorkspace(GetLink());
}

Project::TerrestrialId& Project::TerrestrialId::operator=(const TerrestrialId& other)
{
    if (this != &other)
    {
        // Reads the other id under its own lock before taking this one. The two locks are never
        // held together, so two projects assigned to each other at the same time can't deadlock.
        const std::optional<uint64_t> copied = other.Get();
        const std::lock_guard guard(lock);
        id = copied;
    }
    return *this;
}

std::optional<uint64_t> Project::TerrestrialId::Get() const
{
    const std::lock_guard guard(lock);
    return id;
}

Status Project::GetTerrestrial(Terrestrial& terrestrial) const
{
    if (!IsValid())
        return TAV_FAILURE(Message::InvalidProject);

    // Held through the request, so that calls at once send one.
    const std::lock_guard guard(m_terrestrialId.lock);
    // A failed request returns before the id is stored, so the next call asks the server again.
    if (!m_terrestrialId.id)
    {
        PropertyContainer reply;
        TAV_TRY(m_connection->Request(Command::GetTerrestrial, GetLink().NewRequest(), reply));
        uint64_t id = 0;
        if (!reply.Get(Key::TerrestrialId, id).IsOk())
            GetLogger()->error("GetTerrestrial(): server did not return TERRESTRIAL_ID_TAG.");
        m_terrestrialId.id = id;
    }
    // Only the link and the id are set here; no further data of the terrestrial is requested.
    terrestrial.m_link = GetLink();
    terrestrial.m_id = *m_terrestrialId.id;
    return TAV_SUCCESS();
}

Status Project::CreateGeotag(const Vector3& position, const PropertyContainer& metadata, TextRef name, uint64_t setupId,
                             uint64_t assetId, Geotag& geotag) const
{
    if (!IsValid())
        return TAV_FAILURE(Message::InvalidProject);
    return geotag.Create(GetLink(), name, position, metadata, setupId, assetId);
}

Status Project::GetGeotags(Geotags& geotags) const
{
    if (!IsValid())
        return TAV_FAILURE(Message::InvalidProject);
    return geotags.Load(GetLink(), Command::GetGeotags);
}

uint64_t GetProjectId(const Project& project)
{
    return project.GetLink().ProjectId;
}

std::shared_ptr<IfcConnection> GetConnection(const Project& project)
{
    return project.GetLink().Connection;
}

} // namespace Tav::ProjHier
