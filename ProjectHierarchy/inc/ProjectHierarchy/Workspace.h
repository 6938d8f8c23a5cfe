#pragma once

#include "ProjectHierarchy/ObjectList.h"
#include "ProjectHierarchy/Pose.h"

namespace Tav::ProjHier {

/// A user coordinate system of a workspace.
class CoordSystem
{
public:
    uint64_t GetId() const;
    String GetName() const;
    Status GetTransform(Vector3& position, Quaternion& rotation) const;

private:
    friend class ObjectList<CoordSystem>;

    Status LoadEntry(const ProjectLink& link, uint64_t workspaceId, const PropertyContainer::Iterator& entry);
    Status GetCoordSys(const ProjectLink& link, uint64_t workspaceId, const String& name);

    PropertyContainer m_properties;
};

/// The list holds names only: getting a system from it sends a request.
using CoordSystems = ObjectList<CoordSystem>;

/// A way of looking at the project, with its own coordinate systems.
class Workspace
{
public:
    bool IsValid() const { return m_link.Connection && GetId() != 0; }
    uint64_t GetId() const;
    const String& GetClipStackName() const { return m_clipStackName; }

    Status GetUserCoordSystems(CoordSystems& systems) const;

    /// Fails, and leaves `system` alone, when none is active.
    Status GetActiveUserCoordSystem(CoordSystem& system) const;

private:
    friend class Project;

    Status LoadDefaultWorkspace(const ProjectLink& link);
    void GetWorkspace(const ProjectLink& link, uint64_t workspaceId, const PropertyContainer& reply);

    ProjectLink m_link;
    PropertyContainer m_properties;
    String m_clipStackName;
    uint64_t m_activeUcsId = 0;
};

} // namespace Tav::ProjHier
