/*
 * Turns the tags of all setups into one list of geotags and, for tags with a position, into a list
 * per setup with their distances. Files attached to tags are copied into the shared data folder on
 * the way, and the XML files are written last, so a failed copy leaves neither of them behind.
 */
#include "AdaptorImpl.h"
#include "OpxVistrelAdaptor/Folder/GeotagsXml.h"
#include "OpxVistrelAdaptor/Folder/Names.h"
#include "OpxVistrelAdaptor/Folder/SceneGeotagsXml.h"

#include <algorithm>

namespace Tav::Brevo480Vistrel {

namespace {

using namespace VistrelAdaptorUtils;

/// The field app keeps its measurements as tags of this name. They are no geotags.
constexpr const char* MeasurementName = "MeasurementDistance";

/// A file name of this many characters is taken to be unique without the tag's id.
constexpr std::ptrdiff_t UniqueNameLength = 23;

std::string PlainId(const TagInfo& tag)
{
    return tag.id.empty() ? "" : MakePlainName(tag.id);
}

std::string AssetName(const TagInfo& tag)
{
    // Counts characters and not bytes, by skipping UTF-8 continuation bytes: "é.jpg" has six bytes
    // but counts as 5.
    const auto length = std::ranges::count_if(tag.filename, [](char byte) { return (byte & 0xC0) != 0x80; });
    // A short name such as "photo.jpg" may occur on several tags, so the tag's id, if it has one,
    // goes in front to keep the copies apart.
    return (length < UniqueNameLength ? PlainId(tag) : "") + MakePlainName(tag.filename);
}

} // namespace

Status Brevo480VistrelAdaptor::Impl::WriteGeotagsFiles(const SetupMetadataMap& setups) const
{
    std::vector<GeotagEntry> geotags;
    std::vector<Scene> scenes;
    for (const auto& [id, setup] : setups)
    {
        Scene scene{setup.name};
        for (const TagInfo& tag : setup.tags)
        {
            if (tag.name == MeasurementName)
                continue;

            GeotagEntry geotag{tag.name, "", tag.description.empty() ? tag.name : tag.description};
            if (tag.hasPosition)
            {
                // Positions are row vectors, so the matrix stands on the right and its translation
                // is in the bottom row. The offset leaves the translation out, so its length is
                // the distance from the setup: with a pure rotation, (3, 4, 0) gives 5.
                const Eigen::RowVector3d offset = tag.position.transpose() * setup.mapPosition.topLeftCorner<3, 3>();
                const Eigen::RowVector3d center = offset + setup.mapPosition.bottomLeftCorner<1, 3>();
                geotag.tag = tag.name;
                geotag.center = {center[0], center[1], center[2]};
                scene.geotags.push_back({.tag = tag.name, .distance = offset.norm()});
            }
            if (!tag.filename.empty())
            {
                geotag.link = AssetName(tag);
                // Called only for a tag with a file, so a package without such files gets no
                // shared data folder from here.
                TAV_TRY(CreateSharedDataFolder(targetFolder));
                if (!sourceFolder.CopyFile(sourceFolder / "objects/tags" / PlainId(tag) / "blob",
                                           targetFolder / FileName::SharedData / *geotag.link))
                    return TAV_FAILURE("Failed to copy asset");
            }
            geotags.push_back(std::move(geotag));
        }
        if (!scene.geotags.empty())
            scenes.push_back(std::move(scene));
    }

    // Written even when there are no geotags, unlike the scenes' file below.
    TAV_TRY(WriteGeotagsFile(targetFolder, geotags, GeotagLayout::Package));
    if (!scenes.empty())
        TAV_TRY(WriteSceneGeotagsFile(targetFolder, scenes));
    return TAV_SUCCESS();
}

} // namespace Tav::Brevo480Vistrel
