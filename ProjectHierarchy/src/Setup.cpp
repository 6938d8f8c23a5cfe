/*
 * Creates setups on the server, reads them from list entries, and hands out their data once they
 * are valid. Creation picks the id key from the kind of parent, sends the wanted record, and
 * builds the local record from that and the reply. Linking a geotag to a setup needs only the ids
 * of the two, so no setup object has to be loaded for it.
 */
#include "ProjectHierarchy/Setup.h"

#include "Messages.h"
#include "ProjectHierarchy/IdLists.h"
#include "ProjectHierarchy/Project.h"
#include "ProjectHierarchy/Vocabulary.h"

#include <CoreUtils/Logger.h>

namespace Tav {

// Matches the parent kind against the two that can hold setups, a terrestrial and a track. For
// another kind it fails and leaves the tag untouched, so callers must check the status before
// using it.
Status GetParentIdTag(std::string_view parentKind, const char*& tag)
{
    if (parentKind == ProjHier::ObjType::Terrestrial)
        tag = ProjHier::Key::TerrestrialId;
    else if (parentKind == ProjHier::ObjType::Track)
        tag = ProjHier::Key::TrackId;
    else
        return TAV_FAILURE("Unsupported parent object type.");
    return TAV_SUCCESS();
}

} // namespace Tav

namespace Tav::ProjHier {
namespace {

void NewSetupToProps(const SetupRec& wanted, PropertyContainer& props)
{
    props.Set(Key::SetupName, wanted.SetupName);
    props.Set(Key::SetupLabel, wanted.SetupLabel);
    props.Set(Key::Position, wanted.Position);
    props.Set(Key::Rotation, wanted.Rotation);
    props.SetPropertyContainer(Key::SetupMetadata, wanted.SetupMetadata);
    props.Set(Key::ThumbnailId, wanted.ThumbnailId);
    props.Set(Key::SetupIsUnstructured, wanted.SetupIsUnstructured);
    props.Set(Key::VertexIndex, wanted.VertexIndex);
    props.Set(Key::SetupIndex, wanted.SetupIndex);
    // An empty resource id is left out of the request rather than sent as an empty value.
    if (!wanted.ObjectResourceId.empty())
        props.Set(Key::ObjectResourceId, wanted.ObjectResourceId);
}

// Treats a missing id and an id of 0 alike: nothing is inserted and the result is false. An id
// that is already in the set still counts as success.
bool InsertId(const PropertyContainer& reply, const char* key, std::set<uint64_t>& ids)
{
    const auto id = reply.GetOr<uint64_t>(key);
    if (id != 0)
        ids.insert(id);
    return id != 0;
}

} // namespace

String Setup::GetName() const
{
    return IsValid() ? String(m_record.SetupName) : String();
}

Status Setup::GetPose(Vector3& position, Quaternion& rotation) const
{
    if (!IsValid())
        return TAV_FAILURE(Message::InvalidObject);
    position = m_record.Position;
    rotation = m_record.Rotation;
    return TAV_SUCCESS();
}

Status Setup::GetMetadata(PropertyContainer& metadata) const
{
    if (!IsValid())
        return TAV_FAILURE(Message::InvalidSetup);
    metadata = m_record.SetupMetadata;
    return TAV_SUCCESS();
}

Status Setup::GetVisibleGeotags(Geotags& geotags) const
{
    if (!IsValid())
        return TAV_FAILURE(Message::InvalidSetup);
    return geotags.Load(m_link, Command::GetVisibleGeotagsForObject, Key::SetupId, GetId());
}

Status Setup::CreateSetupCommon(const ProjectLink& link, std::string_view parentKind, uint64_t parentId,
                                const SetupRec& wanted, bool createWayAndAttachmentPoints)
{
    constexpr const char* Operation = "Tav::ProjHier::Setup::Impl::CreateSetupCommon";
    const char* parentKey = nullptr;
    // The kind is checked before the request is built, because the parent's id is stored under the
    // key found here.
    TAV_TRY(GetParentIdTag(parentKind, parentKey));

    PropertyContainer request = link.NewRequest(parentKey, parentId), reply;
    NewSetupToProps(wanted, request);
    request.Set(Key::SetupCreateWayAndAttachmentPoints, createWayAndAttachmentPoints);
    TAV_TRY(link.Connection->Request(Command::CreateSetup, request, reply));

    const auto id = reply.GetOr<uint64_t>(Key::SetupId);
    // Nothing in this object has been changed up to here, so a reply without an id leaves the
    // former link and record in place.
    if (id == 0)
    {
        GetLogger()->error("CreateSetup(): server did not return SETUP_ID_TAG.");
        return TAV_FAILURE_IN(Operation, "Error creating Setup (invalid ID returned).");
    }

    m_link = link;
    m_record.SetupId = id;
    // The name in the reply takes precedence over the wanted one, which serves only when the reply
    // has none. The label, metadata and pose are taken from the wanted record without consulting
    // the reply.
    m_record.SetupName = reply.GetOr(Key::SetupName, wanted.SetupName);
    m_record.SetupLabel = wanted.SetupLabel;
    m_record.SetupMetadata = wanted.SetupMetadata;
    m_record.ThumbnailId = wanted.ThumbnailId;
    m_record.Position = wanted.Position;
    m_record.Rotation = wanted.Rotation;
    m_record.SetupIsUnstructured = wanted.SetupIsUnstructured;
    reply.Get(Key::ObjectResourceId, m_record.ObjectResourceId);
    reply.Get(Key::IsPhantom, m_record.IsPhantom);

    // Both ids must come back when the points were asked for. The attachment point is looked up
    // only if the way point was found.
    if (createWayAndAttachmentPoints && !(InsertId(reply, Key::WayPointId, m_record.WayPointIds) &&
                                          InsertId(reply, Key::AttachmentPointId, m_record.AttachmentPointIds)))
        return TAV_FAILURE_IN(Operation, "Failed to create a setup with WayPoints/AttachmentPoints.");

    m_record.VertexIndex = wanted.VertexIndex;
    m_record.SetupIndex = wanted.SetupIndex;
    return TAV_SUCCESS_IN(Operation);
}

Status Setup::LoadEntry(const ProjectLink& link, uint64_t, const PropertyContainer::Iterator& entry)
{
    // The key of an entry is the setup's id in text form, so an entry without one can't be
    // identified and is refused before the link or record is touched.
    if (*entry.GetName() == '\0')
    {
        GetLogger()->error("The list of setups has an entry without a key.");
        return TAV_FAILURE_IN("Tav::ProjHier::Setups::iterator::Get", "");
    }
    m_link = link;
    m_record.SetupId = KeyToId(entry.GetName());
    return InternalUtils::FromProps(NestedTree(entry), m_record);
}

Status SetupInternal::AddVisibleGeotag(const Project& project, uint64_t setupId, uint64_t geotagId)
{
    if (!project.IsValid())
        return TAV_FAILURE(Message::InvalidProject);
    // Ids of 0 are refused locally, the geotag's first, so neither reaches the server.
    if (geotagId == 0)
        return TAV_FAILURE("Geotag ID is invalid.");
    if (setupId == 0)
        return TAV_FAILURE("Setup ID is invalid.");

    const ProjectLink link = project.GetLink();
    PropertyContainer request = link.NewRequest(Key::SetupId, setupId);
    request.Set(Key::GeotagId, geotagId);
    return link.Connection->Request(Command::AddVisibleGeotagToObject, request);
}

} // namespace Tav::ProjHier
