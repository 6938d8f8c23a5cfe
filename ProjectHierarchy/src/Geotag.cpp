/*
 * Creates a geotag through a project link, or fills one from an entry of a listing. Create stores
 * its arguments in the members and GetProps writes the request from them, while LoadEntry goes the
 * other way through SetProps. Both set the id to 0 first and read the real one last, so a failure
 * on the way leaves the id at 0.
 */
#include "ProjectHierarchy/Geotag.h"

#include "Messages.h"
#include "ProjectHierarchy/IdLists.h"
#include "ProjectHierarchy/Vocabulary.h"

namespace Tav::ProjHier {

Status Geotag::GetPosition(Vector3& position) const
{
    if (!IsValid())
        return TAV_FAILURE(Message::InvalidObject);
    position = m_position;
    return TAV_SUCCESS();
}

Status Geotag::GetMetadata(PropertyContainer& metadata) const
{
    if (!IsValid())
        return TAV_FAILURE(Message::InvalidObject);
    metadata = m_metadata;
    return TAV_SUCCESS();
}

Status Geotag::Create(const ProjectLink& link, TextRef name, const Vector3& position, const PropertyContainer& metadata,
                      uint64_t setupId, uint64_t assetId)
{
    constexpr const char* Operation = "Tav::ProjHier::Geotag::Impl::Create";
    m_id = 0;
    m_name = name.c_str();
    m_position = position;
    m_metadata = metadata;
    m_setupId = setupId;
    m_assetId = assetId;

    PropertyContainer request = link.NewRequest(), reply;
    // Reads the members, so they must all be assigned before this call.
    GetProps(request);
    TAV_TRY(link.Connection->Request(Command::CreateGeotag, request, reply));

    m_id = reply.GetOr<uint64_t>(Key::GeotagId);
    if (m_id == 0)
        return TAV_FAILURE_IN(Operation, "Error creating Geotag (invalid ID returned).");
    return TAV_SUCCESS_IN(Operation);
}

// Needs neither the link nor the number, because the nested tree carries all the data. An entry
// without a tree yields the shared empty one, which SetProps refuses for its missing setup.
Status Geotag::LoadEntry(const ProjectLink&, uint64_t, const PropertyContainer::Iterator& entry)
{
    const PropertyContainer& props = NestedTree(entry);
    m_id = 0;
    TAV_TRY(SetProps(props));
    props.Get(Key::GeotagId, m_id);
    return TAV_SUCCESS_IN("Tav::ProjHier::Geotags::iterator::Get");
}

void Geotag::GetProps(PropertyContainer& props) const
{
    props.Set(Key::GeotagName, m_name);
    props.SetPropertyContainer(Key::GeotagMetadata, m_metadata);
    props.Set(Key::Position, m_position);
    props.Set(Key::SetupId, m_setupId);
    props.Set(Key::AssetId, m_assetId);
}

// Setup, asset and position must be present, though an id of 0 passes, as only presence is tested.
// The members are filled as the checks proceed: when the position is missing, both ids are already
// replaced while name and metadata are still the old ones.
Status Geotag::SetProps(const PropertyContainer& props)
{
    constexpr const char* Operation = "Tav::ProjHier::Geotag::Impl::SetProps";
    if (!props.Has(Key::SetupId))
        return TAV_FAILURE_IN(Operation, "Geotag reference setup is missing.");
    m_setupId = props.GetOr<uint64_t>(Key::SetupId);
    if (!props.Has(Key::AssetId))
        return TAV_FAILURE_IN(Operation, "Geotag asset is missing.");
    m_assetId = props.GetOr<uint64_t>(Key::AssetId);
    if (!props.Get(Key::Position, m_position).IsOk())
        return TAV_FAILURE_IN(Operation, "Geotag position is missing.");

    // Name and metadata are optional: their absence does not fail the load.
    m_name = props.GetOr<String>(Key::GeotagName);
    props.GetPropertyContainer(Key::GeotagMetadata, m_metadata);
    return TAV_SUCCESS_IN(Operation);
}

} // namespace Tav::ProjHier
