/*
 * Creates site maps on the server, fetches them, and converts records to and from property trees.
 * Creation packs the record into a request and takes the new id from the reply; fetching walks a
 * reply whose entry names are ids and parses each subtree into a record. Both directions share one
 * list of scalar fields, and setup references travel as a nested tree keyed by setup id.
 */
#include "ProjectHierarchy/Sitemap.h"

#include "Messages.h"
#include "ProjectHierarchy/IdLists.h"
#include "ProjectHierarchy/Vocabulary.h"

namespace Tav::ProjHier {
namespace {

/// Calls `visit(key, field)` for each number and flag that a site map's tree holds as it stands.
void ForEachScalar(auto& sitemap, const auto& visit)
{
    // Writing passes a const record and reading a mutable one, so a field added here is both saved
    // and loaded.
    visit(Key::ActiveControlCoordSystem, sitemap.ActiveControlCoordSystem);
    visit(Key::SitemapBackgroundImageId, sitemap.SitemapBackgroundImageId);
    visit(Key::SitemapAcceptanceImageId, sitemap.SitemapAcceptanceImageId);
    visit(Key::SitemapOverviewImageId, sitemap.SitemapOverviewImageId);
    visit(Key::SitemapOrderingIndex, sitemap.SitemapOrderingIndex);
    visit(Key::SitemapIsDeleted, sitemap.SitemapIsDeleted);
}

} // namespace

Status Sitemap::Create(const Project& project, SitemapRec& sitemap)
{
    if (!project.IsValid())
        return TAV_FAILURE(Message::InvalidProject);
    if (sitemap.SitemapName.empty())
        return TAV_FAILURE("Sitemap name is invalid.");

    const ProjectLink link = project.GetLink();
    PropertyContainer request = link.NewRequest(), reply;
    SitemapRecToProps(sitemap, request);
    TAV_TRY(link.Connection->Request(Command::CreateSitemap, request, reply));

    // The record gets its id only after a non-zero one came back, so a failed call leaves the
    // caller's record unchanged.
    const auto id = reply.GetOr<uint64_t>(Key::SitemapId);
    if (id == 0)
        return TAV_FAILURE("Error creating sitemap (invalid ID returned).");
    sitemap.SitemapId = id;
    return TAV_SUCCESS();
}

Status Sitemap::GetSitemaps(const Project& project, std::map<uint64_t, SitemapRec>& sitemaps)
{
    if (!project.IsValid())
        return TAV_FAILURE(Message::InvalidProject);

    const ProjectLink link = project.GetLink();
    PropertyContainer reply;
    TAV_TRY(link.Connection->Request(Command::GetSitemaps, link.NewRequest(), reply));

    for (const auto& entry : reply)
    {
        // A map that refers to a setup twice is still worth having.
        const uint64_t id = KeyToId(entry.GetName());
        // Assigning {} first clears an old record under this id, which matters because parsing
        // adds setup references to those already there. On a repeated setup the record keeps the
        // fields read so far, but its AssetIdArray is not reached and stays empty.
        PropsToSitemapRec(id, NestedTree(entry), sitemaps[id] = {}).IgnoreFailure();
    }
    return TAV_SUCCESS();
}

void Sitemap::SitemapRecToProps(const SitemapRec& sitemap, PropertyContainer& props)
{
    props.Set(Key::SitemapName, sitemap.SitemapName);
    ForEachScalar(sitemap, [&](const char* key, auto value) { props.Set(key, value); });
    props.SetPropertyContainer(Key::SitemapMetadata, sitemap.SitemapMetadata);

    PropertyContainer setupRefs;
    SetupRefsToProps(sitemap.SitemapSetupRefs, setupRefs);
    props.SetPropertyContainer(Key::SitemapSetupRefs, std::move(setupRefs));
    if (!sitemap.AssetIdArray.empty())
        props.SetPropertyContainer(Key::AssetIdArray, WriteOrderedIds(sitemap.AssetIdArray));
}

Status Sitemap::PropsToSitemapRec(uint64_t id, const PropertyContainer& props, SitemapRec& sitemap)
{
    sitemap.SitemapId = id;
    sitemap.SitemapName = props.GetOr<std::string>(Key::SitemapName);
    ForEachScalar(sitemap, [&](const char* key, auto& field) { props.Get(key, field); });
    if (const PropertyContainer* metadata = props.FindPropertyContainer(Key::SitemapMetadata))
        sitemap.SitemapMetadata = *metadata;

    TAV_TRY(PropsToSetupRefs(NestedTree(props, Key::SitemapSetupRefs), sitemap.SitemapSetupRefs));
    if (props.Has(Key::AssetIdArray))
        ReadOrderedIds(NestedTree(props, Key::AssetIdArray), sitemap.AssetIdArray);
    return TAV_SUCCESS();
}

void Sitemap::SetupRefsToProps(const std::map<uint64_t, Pose>& setupRefs, PropertyContainer& props)
{
    for (const auto& [setupId, pose] : setupRefs)
    {
        PropertyContainer reference;
        reference.Set(Key::Position, pose.Position);
        reference.Set(Key::Rotation, pose.Rotation);
        props.SetPropertyContainer(IdToKey(setupId), std::move(reference));
    }
}

// The target map should start empty, because ids already in it count as repeats.
Status Sitemap::PropsToSetupRefs(const PropertyContainer& props, std::map<uint64_t, Pose>& setupRefs)
{
    for (const auto& entry : props)
    {
        Pose pose;
        NestedTree(entry).Get(Key::Position, pose.Position);
        NestedTree(entry).Get(Key::Rotation, pose.Rotation);
        // try_emplace keeps the first pose and reports the clash: if two entries both yield id 7,
        // the first stays in the map and the call fails at the second.
        if (!setupRefs.try_emplace(KeyToId(entry.GetName()), pose).second)
            return TAV_FAILURE("Mal-formed properties: Sitemap has multiple references to the same setup.");
    }
    return TAV_SUCCESS();
}

} // namespace Tav::ProjHier
