#include "Commands.h"

#include <InternalUtils/TextUtils.h>
#include <ProjectHierarchy/SetupResources.h>

#include <algorithm>

namespace Tav::OpxFile {
namespace {

/// How many resources of a type a setup can have; 0 for an unknown type.
uint8_t CountOfType(std::string_view type)
{
    if (type == ProjHier::ResourceType::VistrelDat || type == ProjHier::ResourceType::VistrelMask)
        return ProjHier::IndexedResourceCount;
    const ProjHier::PanoTexts& panoramas = ProjHier::GetPanoResourceTypes();
    return std::find(panoramas.begin(), panoramas.end(), type) != panoramas.end() ? 1 : 0;
}

/// Creates a point of a new setup, and makes it the one member of the setup's id set `setKey`.
Status CreatePoint(const Call& call, const char* kind, const char* idKey, const char* setKey, Object& setup)
{
    TAV_TRY(call.Create(kind, idKey, {Pick(call.Props, {Key::Position})}));
    return setup.Props.SetPropertyContainer(setKey, Pick(call.Reply, {idKey}));
}

Status CreateSetup(const Call& call)
{
    // There is no way to create a track, so a request that names one names an unknown id.
    TAV_TRY(call.Props.Has(Key::TrackId) ? call.Require(ObjType::Track, Key::TrackId)
                                         : call.Require(ObjType::Terrestrial, Key::TerrestrialId));

    Object setup{Pick(call.Props, {Key::SetupName, Key::SetupLabel, Key::Position, Key::Rotation, Key::SetupMetadata,
                                   Key::ThumbnailId, Key::SetupIsUnstructured, Key::VertexIndex, Key::SetupIndex})};
    auto resourceId = call.Props.GetOr<std::string>(Key::ObjectResourceId);
    if (resourceId.empty())
        resourceId = InternalUtils::GenerateUuidString();
    setup.Props.Set(Key::ObjectResourceId, resourceId);
    call.Reply.Set(Key::ObjectResourceId, resourceId);

    if (call.Props.GetOr<bool>(Key::SetupCreateWayAndAttachmentPoints))
    {
        TAV_TRY(CreatePoint(call, ObjType::WayPoint, Key::WayPointId, Key::WayPointIds, setup));
        TAV_TRY(CreatePoint(call, ObjType::AttachmentPoint, Key::AttachmentPointId, Key::AttachmentPointIds, setup));
    }
    return call.Create(ObjType::Setup, Key::SetupId, std::move(setup));
}

Status GetSetups(const Call& call)
{
    TAV_TRY(call.Require(ObjType::Terrestrial, Key::TerrestrialId));
    return call.ListAll(ObjType::Setup);
}

Status HasResource(const Call& call)
{
    ResourceKey key;
    TAV_TRY(FindSetupResourceKey(call.Objects, call.Props, key));
    bool found = false;
    for (key.Index = 0; key.Index < CountOfType(key.Type) && !found; ++key.Index)
        found = call.Contents.Has(key);
    return call.Reply.Set(key.Type, found);
}

constexpr CommandRow Rows[] = {
    {Command::CreateSetup, Changes, CreateSetup},
    {Command::GetSetups, Reads, GetSetups},
    {Command::HasResource, Reads, HasResource},
};

} // namespace

CommandGroup SetupCommands()
{
    return Rows;
}

Status FindSetupResourceKey(const Catalogue& objects, const PropertyContainer& props, ResourceKey& key)
{
    key = {props.GetOr<uint64_t>(Key::SetupId), props.GetOr<std::string>(Key::ResourceType)};
    TAV_TRY(objects.Require(ObjType::Setup, key.OwnerId));
    TAV_TRY(props.Get(Key::ResourceIndex, key.Index, true));
    if (key.Index >= CountOfType(key.Type))
        return TAV_FAILURE("No setup can have a " + key.Type + ' ' + std::to_string(key.Index) + '.');
    return TAV_SUCCESS();
}

} // namespace Tav::OpxFile
