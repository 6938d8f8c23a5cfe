/*
 * Creates a project's geotags with their linked assets, then makes them visible from setups.
 * Creating a geotag enters its name and tag in a GeotagIndex, and the scenes are then resolved
 * through that index, so all geotags have to be created before the first scene is read. A geotag
 * or a visibility entry that the project refuses is printed and passed over, while a file that is
 * there but does not load fails the whole step.
 */
#include "OpxVistrelAdaptor/Creation/Geotags.h"

#include "OpxVistrelAdaptor/Creation/Assets.h"
#include "OpxVistrelAdaptor/Creation/Numbers.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/GeotagsXml.h"
#include "OpxVistrelAdaptor/Folder/SceneGeotagsXml.h"

#include <CoreUtils/Print.h>

#include <cinttypes>

namespace Tav::OpxVistrel {
namespace {

using namespace ProjHier;
using namespace VistrelAdaptorUtils;

/// A scene refers to a geotag by its name or by its tag. The first geotag of a text keeps it.
class GeotagIndex
{
public:
    // Empty texts are kept out, or a scene without a tag would find the first geotag that lacks
    // one.
    void Add(const std::string& name, const std::string& tag, uint64_t id)
    {
        if (!name.empty())
            m_byName.emplace(name, id);
        if (!tag.empty())
            m_byTag.emplace(tag, id);
    }

    /// 0 for none.
    uint64_t Find(const std::string& text) const
    {
        // Names go before tags: if "A1" is the name of geotag 5 and the tag of geotag 3, the
        // result is 5.
        for (const auto* table : {&m_byName, &m_byTag})
            if (const auto found = table->find(text); found != table->end())
                return found->second;
        return 0;
    }

private:
    std::map<std::string, uint64_t> m_byName;
    std::map<std::string, uint64_t> m_byTag;
};

// A missing centre or axis counts as 0, so a volume without a centre puts its geotag at the
// origin.
Vector3 ReadCenter(const ObXmlNode& volume)
{
    Vector3 position{};
    if (const ObXmlNodePtr center = volume.getChild(GeotagsXml::Center))
        for (size_t axis = 0; axis < position.size(); ++axis)
            position[axis] = LeadingNumber<double>(center->getChildText(GeotagsXml::Axes[axis], "0.0"));
    return position;
}

void CreateGeotag(const ObXmlNode& element, const InputFolder& folder, const Project& project, GeotagIndex& index)
{
    // Checked before the asset is added, so an element without a volume leaves nothing in the
    // project.
    const ObXmlNodePtr volume = element.getChild(GeotagsXml::Volume);
    if (!volume)
        return;
    const Vector3 position = ReadCenter(*volume);
    const std::string name = element.getChildText(GeotagsXml::Name), link = element.getChildText(GeotagsXml::Link);
    // The child element wins; the attribute of the same name is read only when the child gives no
    // text.
    std::string tag = element.getChildText(GeotagsXml::Tag);
    if (tag.empty())
        tag = element.getAttribute(GeotagsXml::Tag);

    // The geotag needs the asset's id, so the asset is added first and stays even if creating the
    // geotag then fails.
    const uint64_t assetId = AddAsset(link, folder, project).AssetId;
    PropertyContainer metadata;
    metadata.Set(GeotagKey::Label, element.getChildText(GeotagsXml::Label));
    metadata.Set(GeotagKey::Category, element.getChildText(GeotagsXml::Category));
    metadata.Set(GeotagKey::LinkRef, link);
    metadata.Set(GeotagKey::TagIndex, tag);

    Geotag geotag;
    if (const Status created = project.CreateGeotag(position, metadata, name, 0, assetId, geotag); !created.IsOk())
    {
        Print("Failed to create geotag %s %s\n", name.c_str(), created.GetMessage());
        return;
    }
    // Only a created geotag is indexed, so scenes that refer to a failed one find 0 and skip it.
    index.Add(name, tag, geotag.GetId());
    Print("Created geotag %s at %f, %f, %f, asset id %" PRIu64 "\n", name.c_str(), position[0], position[1],
          position[2], assetId);
}

void ShowGeotags(const ObXmlNode& scene, const Project& project, uint64_t setupId, const GeotagIndex& index)
{
    for (const ObXmlNodePtr& element : scene.getChildren(SceneGeotagsXml::Geotag))
    {
        const uint64_t geotagId = index.Find(element->getAttribute(SceneGeotagsXml::Tag));
        if (geotagId == 0)
            continue;
        if (const Status added = SetupInternal::AddVisibleGeotag(project, setupId, geotagId); !added.IsOk())
            Print("Failed to add visible geotag %" PRIu64 " to setup %" PRIu64 " %s \n", geotagId, setupId,
                  added.GetMessage());
    }
}

/// A scene knows its setup by name only. Setups that share one take its scenes in turn, which is how they were written,
/// provided there is one for each; if not, the first takes them all.
void ShowScenes(const std::vector<ObXmlNodePtr>& scenes, const Project& project, const CreatedSetups& setups,
                const GeotagIndex& index)
{
    // The scenes of a name have to be counted before any is handed out, as the count decides
    // whether they are taken in turn.
    std::map<std::string, size_t> sceneCounts, turns;
    for (const ObXmlNodePtr& scene : scenes)
        ++sceneCounts[scene->getAttribute(SceneGeotagsXml::Name)];

    for (const ObXmlNodePtr& scene : scenes)
    {
        const std::string name = scene->getAttribute(SceneGeotagsXml::Name);
        if (!setups.SetupIdsByName.contains(name))
        {
            Print("Setup Name %s not found for setting geotag visibility\n", name.c_str());
            continue;
        }
        const std::vector<uint64_t>& ids = setups.SetupIdsByName.at(name);
        // If setups 7 and 9 share a name, two scenes of that name go to 7 and then 9. With three
        // such scenes the counts differ, and all three go to 7.
        ShowGeotags(*scene, project, ids[sceneCounts[name] == ids.size() ? turns[name]++ : 0], index);
    }
}

} // namespace

Status CreateGeotagsAndAssets(const InputFolder& folder, const Project& project, const CreatedSetups& setups)
{
    if (!folder.HasEntry(FileName::Geotags))
        return TAV_SUCCESS();
    const ObXmlNodePtr geotags = folder.LoadXml(FileName::Geotags);
    if (!geotags)
        return TAV_FAILURE("Failed to open Geotags file");

    const std::vector<ObXmlNodePtr> elements = geotags->getChildren(GeotagsXml::Geotag);
    GeotagIndex index;
    for (const ObXmlNodePtr& element : elements)
        CreateGeotag(*element, folder, project, index);

    // Without geotag elements there is nothing to show, so the scene file is not even loaded and
    // cannot fail the step.
    if (elements.empty() || !folder.HasEntry(FileName::SceneGeotags))
        return TAV_SUCCESS();
    const ObXmlNodePtr scenes = folder.LoadXml(FileName::SceneGeotags);
    if (!scenes)
        return TAV_FAILURE("Failed to open Scene Geotags file");
    ShowScenes(scenes->getChildren(SceneGeotagsXml::Scene), project, setups, index);
    return TAV_SUCCESS();
}

} // namespace Tav::OpxVistrel
