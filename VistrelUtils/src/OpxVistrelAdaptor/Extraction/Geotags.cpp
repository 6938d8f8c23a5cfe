/*
 * Collects the project's geotags into two files: one lists the geotags themselves with their links
 * and centres in user coordinates, the other lists for each setup the geotags visible from it and
 * their distances. The geotag pass also writes attachments and fills a tag table. The setup pass
 * then looks its tags up in that table, so it has to come second for both files to name a geotag
 * alike.
 */
#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"
#include "OpxVistrelAdaptor/Extraction/Attachments.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/GeotagsXml.h"
#include "OpxVistrelAdaptor/Folder/Names.h"
#include "OpxVistrelAdaptor/Folder/Poses.h"
#include "OpxVistrelAdaptor/Folder/SceneGeotagsXml.h"

#include <algorithm>
#include <cmath>

namespace Tav::OpxVistrel {
namespace {

using namespace ProjHier;
using namespace VistrelAdaptorUtils;

/// The texts by which the two files refer to a geotag. Geotags that share a tag index get "A", "A(1)", "A(2)".
class TagTable
{
public:
    std::string Add(const std::string& index, const String& name, const Vector3& position)
    {
        // The suffix is the group's size before the new entry goes in, so removing an entry would
        // make a later tag repeat.
        std::vector<Entry>& group = m_groups[index];
        group.push_back({name, position, group.empty() ? index : index + '(' + std::to_string(group.size()) + ')'});
        return group.back().tag;
    }

    // An index that was never added is its own tag. Within a known index, the first entry with the
    // same name and a near position wins, and nothing is given when none matches.
    std::optional<std::string> Find(const std::string& index, const String& name, const Vector3& position) const
    {
        const auto group = m_groups.find(index);
        if (group == m_groups.end())
            return index;
        // Compared axis by axis: 1.000 and 1.004 match, 1.000 and 1.006 do not.
        const auto isNear = [](double a, double b) { return std::abs(a - b) < 0.005; };
        for (const Entry& entry : group->second)
            if (entry.name == name && std::equal(position.begin(), position.end(), entry.position.begin(), isNear))
                return entry.tag;
        return std::nullopt;
    }

private:
    struct Entry
    {
        String name;
        Vector3 position;
        std::string tag;
    };

    std::map<std::string, std::vector<Entry>> m_groups;
};

/// For a geotag whose file is not in the project: whoever publishes the folder is to put it into SharedData.
std::optional<std::string> LinkWithoutAsset(const std::string& linkRef)
{
    if (linkRef.find(FileName::SharedData) != std::string::npos)
        return linkRef;
    // An absolute path is cut down to its file name; a relative one is kept whole behind the
    // SharedData link.
    std::string name = linkRef;
    if (IsAbsoluteAnywhere(linkRef))
        GetLinkFileName(linkRef, name).IgnoreFailure();
    return name.empty() ? std::nullopt : std::optional(GetSharedDataLink(name));
}

SceneGeotag SeenFrom(const Vector3& viewpoint, const Geotag& geotag, const TagTable& tags)
{
    Vector3 position{};
    geotag.GetPosition(position).IgnoreFailure();
    PropertyContainer metadata;
    geotag.GetMetadata(metadata).IgnoreFailure();

    SceneGeotag seen{.name = geotag.GetName().str(), .distance = Distance(position, viewpoint)};
    // The position must be the untransformed one, as `TagTable::Add` was given, or the comparison
    // in `Find` would miss.
    if (!metadata.IsEmpty())
        seen.tag = tags.Find(metadata.GetOr<std::string>(GeotagKey::TagIndex), geotag.GetName(), position);
    return seen;
}

std::vector<SceneGeotag> VisibleGeotags(const Setup& setup, const TagTable& tags)
{
    Pose pose;
    setup.GetPose(pose.Position, pose.Rotation).IgnoreFailure();
    Geotags visible;
    setup.GetVisibleGeotags(visible).IgnoreFailure();

    std::vector<SceneGeotag> seen;
    for (const auto& entry : visible)
    {
        Geotag geotag;
        // A geotag that cannot be opened still takes its place in the list, as a default entry.
        seen.push_back(entry.Get(geotag).IsOk() ? SeenFrom(pose.Position, geotag, tags) : SceneGeotag());
    }
    return seen;
}

} // namespace

Status VornaProjectFileVistrelAdaptor::Impl::WriteGeotagsFiles(const Project& project, const Geotags& geotags,
                                                               const AssetTable& assets,
                                                               const ProjectSetups& setups) const
{
    // Inverted, because stored positions are to be expressed in the user's system: with a pure
    // shift of (10, 0, 0), a point at (12, 0, 0) becomes (2, 0, 0).
    const Matrix4 toUser = PoseToMatrix(InvertPose(setups.userTransform));
    AttachmentWriter attachments(project, assets, Root());
    TagTable tags;
    std::vector<GeotagEntry> entries;
    for (const auto& listed : geotags)
    {
        Geotag geotag;
        TAV_TRY(listed.Get(geotag));
        Vector3 position{};
        // Skipped before `tags.Add`, so a geotag without a position uses up no tag suffix.
        if (!geotag.IsValid() || !geotag.GetPosition(position).IsOk())
            continue;

        GeotagEntry entry{.name = geotag.GetName().str(), .center = TransformPoint(toUser, position)};
        std::string linkRef;
        if (PropertyContainer metadata; geotag.GetMetadata(metadata).IsOk())
        {
            entry.category = metadata.GetOr<std::string>(GeotagKey::Category);
            entry.label = metadata.GetOr<std::string>(GeotagKey::Label);
            entry.tag = tags.Add(metadata.GetOr<std::string>(GeotagKey::TagIndex), geotag.GetName(), position);
            linkRef = metadata.GetOr<std::string>(GeotagKey::LinkRef);
        }

        // Id 0 means that the geotag has no asset, and its link is then built from the text alone.
        if (geotag.GetAssetId() != 0)
            TAV_TRY(attachments.Write(geotag.GetAssetId(), linkRef, entry.link));
        else
            entry.link = LinkWithoutAsset(linkRef);
        entries.push_back(std::move(entry));
    }

    // The loop below pairs both lists by index, so they must be equally long.
    if (setups.inFolder.size() != setups.handles.size())
        return TAV_FAILURE("Missing Setups Info");
    std::vector<Scene> scenes;
    for (size_t i = 0; i < setups.handles.size(); ++i)
        scenes.push_back({setups.inFolder[i].name, VisibleGeotags(setups.handles[i], tags)});

    TAV_TRY(WriteGeotagsFile(Root(), entries, GeotagLayout::Project));
    return WriteSceneGeotagsFile(Root(), scenes);
}

} // namespace Tav::OpxVistrel
