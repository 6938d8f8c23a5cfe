#pragma once

#include "ProjectHierarchy/Geotag.h"
#include "ProjectHierarchy/ReportMetadata.h"
#include "ProjectHierarchy/Terrestrial.h"
#include "ProjectHierarchy/Workspace.h"

#include <map>
#include <mutex>
#include <optional>

namespace Tav::ProjHier {

/// The root of the hierarchy. Neither it nor the objects reached from it hold more than they last read: each
/// operation is a request. They are values that share the connection, and each belongs to one thread at a time, but
/// for a project's const members, which steps taken at once may call together.
class Project
{
public:
    Project() = default;

    /// For whoever supplies the connection. `properties` holds the project's id and name.
    Project(std::shared_ptr<IfcConnection> connection, PropertyContainer properties);

    bool IsValid() const;
    String GetName() const;
    ProjectLink GetLink() const;

    Status GetDefaultWorkspace(Workspace& workspace) const;

    /// Only the first call sends a request; calls at once wait for it.
    Status GetTerrestrial(Terrestrial& terrestrial) const;

    /// Either id may be 0, for none.
    Status CreateGeotag(const Vector3& position, const PropertyContainer& metadata, TextRef name, uint64_t setupId,
                        uint64_t assetId, Geotag& geotag) const;
    Status GetGeotags(Geotags& geotags) const;

private:
    /// The terrestrial's id once it is known. A copy has a lock of its own.
    struct TerrestrialId
    {
        TerrestrialId() = default;
        TerrestrialId(const TerrestrialId& other) : id(other.Get()) {}
        TerrestrialId& operator=(const TerrestrialId& other);
        std::optional<uint64_t> Get() const;

        mutable std::mutex lock;
        std::optional<uint64_t> id;
    };

    std::shared_ptr<IfcConnection> m_connection;
    PropertyContainer m_properties;
    mutable TerrestrialId m_terrestrialId;
};

uint64_t GetProjectId(const Project& project);
std::shared_ptr<IfcConnection> GetConnection(const Project& project);

/// A coordinate system that survey control defines.
struct ControlCoordSystemRec
{
    std::string CoordSystemName;
    uint64_t CoordSystemId = 0;
    uint64_t SetupId = 0;
    Vector3 Position{};
    Quaternion Rotation = NoRotation;
    Vector3 OffsetVector3D{};
    std::string WellKnownText;

    bool operator==(const ControlCoordSystemRec&) const = default;
};

/// Reads that concern the project as a whole.
class ProjectInternal
{
public:
    /// A text or flag that the project lacks keeps its value.
    static Status GetReportMetadata(const Project& project, ReportMetadata& report);

    /// Adds the systems whose ids the map does not hold yet.
    static Status GetCoordSystems(const Project& project, std::map<uint64_t, ControlCoordSystemRec>& systems);
};

} // namespace Tav::ProjHier
