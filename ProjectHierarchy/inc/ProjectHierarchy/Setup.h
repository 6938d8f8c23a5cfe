#pragma once

#include "ProjectHierarchy/Geotag.h"
#include "ProjectHierarchy/SetupRec.h"
#include "ProjectHierarchy/SetupResources.h"

namespace Tav::ProjHier {

class Project;

/// One position of the scanner, with its panoramas and point files.
///
/// Resources open in mode "rb" or "wb". `IsAbsent` and `IsDamaged` tell why one could not be opened for reading.
class Setup
{
public:
    bool IsValid() const { return m_link.Connection && m_record.SetupId != 0; }
    uint64_t GetId() const { return m_record.SetupId; }
    String GetName() const;
    const std::string& GetObjectResourceId() const { return m_record.ObjectResourceId; }
    const SetupRec& GetRecord() const { return m_record; }
    Status GetPose(Vector3& position, Quaternion& rotation) const;
    Status GetMetadata(PropertyContainer& metadata) const;

    /// Every layer that a setup can have.
    static const PanoTexts& GetPanoNames();
    Status GetPanoAccessHandle(std::string_view panoName, DataAccessHandle& handle, TextRef mode) const;

    Status GetVisibleGeotags(Geotags& geotags) const;

    /// Creates a setup under a terrestrial or a track, and becomes that setup. Of `wanted` it takes the name, label,
    /// pose, metadata, thumbnail id, unstructured flag, both indices and, unless empty, the object resource id.
    Status CreateSetupCommon(const ProjectLink& link, std::string_view parentKind, uint64_t parentId,
                             const SetupRec& wanted, bool createWayAndAttachmentPoints);

private:
    friend class ObjectList<Setup>;
    friend class SetupInternal;

    Status LoadEntry(const ProjectLink& link, uint64_t terrestrialId, const PropertyContainer::Iterator& entry);

    ProjectLink m_link;
    SetupRec m_record;
};

using Setups = ObjectList<Setup>;

/// The operations on a setup that only the conversions need.
class SetupInternal
{
public:
    /// Whether the file of any face is there.
    static bool HasVistrelDatResource(const Project& project, uint64_t setupId);
    static bool HasVistrelMaskResource(const Project& project, uint64_t setupId);

    static Status GetVistrelDatFileAccessHandle(const Setup& setup, uint8_t index, DataAccessHandle& handle,
                                                TextRef mode);
    static Status GetVistrelMaskFileAccessHandle(const Setup& setup, uint8_t index, DataAccessHandle& handle,
                                                 TextRef mode);

    static Status AddVisibleGeotag(const Project& project, uint64_t setupId, uint64_t geotagId);
};

/// False, too, when the question cannot be asked or answered.
bool HasResource(const Project& project, uint64_t setupId, const char* resourceType);

Status GetIndexedFileAccessHandle(const ProjectLink& link, uint64_t setupId, uint8_t index, const char* resourceType,
                                  DataAccessHandle& handle, TextRef mode);

} // namespace Tav::ProjHier

namespace Tav {

/// The key under which a request names a setup's parent of this kind.
Status GetParentIdTag(std::string_view parentKind, const char*& tag);

} // namespace Tav
