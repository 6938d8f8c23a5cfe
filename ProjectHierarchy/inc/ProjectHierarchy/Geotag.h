/*
 * Holds a marker's data together with the ids of the setup and asset it refers to. Other code can
 * only read it: creating, loading and changing are private and left to the friends
 * ObjectList<Geotag> and Project.
 */
#pragma once

#include "ProjectHierarchy/ObjectList.h"
#include "ProjectHierarchy/Pose.h"

namespace Tav::ProjHier {

/// A named marker in space that belongs to a setup and points to an asset.
class Geotag
{
public:
    bool IsValid() const { return m_id != 0; }
    uint64_t GetId() const { return m_id; }
    const String& GetName() const { return m_name; }
    Status GetPosition(Vector3& position) const;
    Status GetMetadata(PropertyContainer& metadata) const;

    /// 0 for none.
    uint64_t GetSetupId() const { return IsValid() ? m_setupId : 0; }
    // Checks validity first, so an id still stored in an object that is no longer valid is not
    // handed out.
    uint64_t GetAssetId() const { return IsValid() ? m_assetId : 0; }

private:
    friend class ObjectList<Geotag>;
    friend class Project;

    Status Create(const ProjectLink& link, TextRef name, const Vector3& position, const PropertyContainer& metadata,
                  uint64_t setupId, uint64_t assetId);
    Status LoadEntry(const ProjectLink& link, uint64_t setupId, const PropertyContainer::Iterator& entry);
    void GetProps(PropertyContainer& props) const;
    Status SetProps(const PropertyContainer& props);

    // Stays 0 until the object is given an id, and decides IsValid.
    uint64_t m_id = 0;
    String m_name;
    PropertyContainer m_metadata;
    Vector3 m_position{};
    uint64_t m_setupId = 0;
    uint64_t m_assetId = 0;
};

using Geotags = ObjectList<Geotag>;

} // namespace Tav::ProjHier
