/*
 * Keeps workspaces and coordinate systems as property containers filled from server replies. A
 * workspace is loaded first and remembers its link and active system id; its systems are then
 * listed and fetched one at a time by name. Finding the active one means fetching candidates until
 * an id matches.
 */
#include "ProjectHierarchy/Workspace.h"

#include "Messages.h"
#include "ProjectHierarchy/Vocabulary.h"

#include <CoreUtils/Logger.h>

namespace Tav::ProjHier {

uint64_t CoordSystem::GetId() const
{
    return m_properties.GetOr<uint64_t>(Key::CoordSystemId);
}

String CoordSystem::GetName() const
{
    return m_properties.GetOr<String>(Key::CoordSystemName);
}

Status CoordSystem::GetTransform(Vector3& position, Quaternion& rotation) const
{
    if (m_properties.IsEmpty())
        return TAV_FAILURE(Message::InvalidObject);

    // Both parts are read into a local first, so a missing rotation does not leave the caller with
    // a new position and an old rotation.
    Pose pose;
    if (!m_properties.Get(Key::Position, pose.Position).IsOk() ||
        !m_properties.Get(Key::Rotation, pose.Rotation).IsOk())
        return TAV_FAILURE("Object is missing transform parameters.");
    position = pose.Position;
    rotation = pose.Rotation;
    return TAV_SUCCESS();
}

// The entry's value is the system's name, and the rest comes from a request of its own, so each
// entry that is loaded costs a round trip.
Status CoordSystem::LoadEntry(const ProjectLink& link, uint64_t workspaceId, const PropertyContainer::Iterator& entry)
{
    String name;
    entry.Get(name);
    return GetCoordSys(link, workspaceId, name);
}

Status CoordSystem::GetCoordSys(const ProjectLink& link, uint64_t workspaceId, const String& name)
{
    PropertyContainer request = link.NewRequest(Key::WorkspaceId, workspaceId), reply;
    request.Set(Key::CoordSystemName, name);
    TAV_TRY(link.Connection->Request(Command::GetCoordSystem, request, reply));

    uint64_t id = 0;
    // Checked before the container is cleared, so a malformed reply leaves the properties from an
    // earlier load in place.
    if (!reply.Get(Key::CoordSystemId, id).IsOk() || !reply.Has(Key::Position) || !reply.Has(Key::Rotation))
        return TAV_FAILURE_IN("Tav::ProjHier::CoordSystem::Impl::GetCoordSys", Message::MalformedReply);

    m_properties.Clear();
    m_properties.Set(Key::ObjType, ObjType::CoordSystem);
    m_properties.Set(Key::CoordSystemId, id);
    m_properties.Set(Key::CoordSystemName, name);
    // The control flag and the well-known text are optional, unlike id, position and rotation, and
    // fall back to a default when missing.
    m_properties.Set(Key::CoordSystemIsControl, reply.GetOr<bool>(Key::CoordSystemIsControl));
    m_properties.Set(Key::WellKnownText, reply.GetOr<String>(Key::WellKnownText));
    m_properties.CopyFrom(Key::Position, reply);
    m_properties.CopyFrom(Key::Rotation, reply);
    return TAV_SUCCESS();
}

uint64_t Workspace::GetId() const
{
    return m_properties.GetOr<uint64_t>(Key::WorkspaceId);
}

Status Workspace::GetUserCoordSystems(CoordSystems& systems) const
{
    if (!IsValid())
        return TAV_FAILURE("Only persistent Workspace objects can have UCS children.");
    return systems.Load(m_link, Command::GetCoordSystems, Key::WorkspaceId, GetId());
}

Status Workspace::GetActiveUserCoordSystem(CoordSystem& system) const
{
    if (!IsValid())
        return TAV_FAILURE("Workspace is invalid.");
    if (m_activeUcsId == 0)
        return TAV_FAILURE("Active UCS is not set for this Workspace.");

    CoordSystems systems;
    TAV_TRY(GetUserCoordSystems(systems));
    for (const auto& entry : systems)
    {
        // With systems 4, 7 and 9 and 7 active, the loop fetches 4 and 7 and stops. A failed fetch
        // ends the search even if a later entry would have matched.
        CoordSystem candidate;
        const Status fetched = entry.Get(candidate);
        if (!fetched.IsOk())
        {
            GetLogger()->error("Error: Failed to get UCS. Error = {}.", fetched.GetMessage());
            return fetched;
        }
        if (candidate.GetId() == m_activeUcsId)
        {
            system = std::move(candidate);
            return fetched;
        }
    }
    return TAV_FAILURE("Fatal Error: Active UCS was not found.");
}

Status Workspace::LoadDefaultWorkspace(const ProjectLink& link)
{
    PropertyContainer reply;
    TAV_TRY(link.Connection->Request(Command::GetDefaultWorkspace, link.NewRequest(), reply));
    // Missing properties are logged but not treated as a failure; the workspace is filled with
    // what did arrive.
    if (!reply.Has(Key::WorkspaceId) || !reply.Has(Key::WorkspaceName) || !reply.Has(Key::ClipStackName))
        GetLogger()->error("LoadDefaultWorkspace(): server did not return some/all default workspace properties.");
    GetWorkspace(link, reply.GetOr<uint64_t>(Key::WorkspaceId), reply);
    return TAV_SUCCESS();
}

void Workspace::GetWorkspace(const ProjectLink& link, uint64_t workspaceId, const PropertyContainer& reply)
{
    m_link = link;
    // Clearing first keeps values of a previously loaded workspace from surviving where the reply
    // lacks a key.
    m_properties.Clear();
    m_properties.Set(Key::ObjType, ObjType::Workspace);
    m_properties.Set(Key::WorkspaceId, workspaceId);
    for (const char* key : {Key::WorkspaceName, Key::ActiveUcsId, Key::SharedWorkspaceFlag})
        m_properties.CopyFrom(key, reply);
    m_clipStackName = reply.GetOr<String>(Key::ClipStackName);
    m_activeUcsId = reply.GetOr<uint64_t>(Key::ActiveUcsId);
}

} // namespace Tav::ProjHier
