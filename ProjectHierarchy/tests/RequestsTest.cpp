/*
 * Checks which requests leave the project classes and which are refused beforehand. The first test
 * calls operations on invalid objects or with bad inputs and expects a precise failure with
 * nothing sent. The second lets the connection fail every request, so that each call stops at its
 * first one, whose command and properties are then compared with the expected ones. The third has
 * requests succeed with empty replies, which a creating operation must treat as an error. The
 * fixture's members are mostly targets for output, but some serve as the invalid objects
 * themselves.
 */
#include "ScriptedProject.h"

namespace Tav::ProjHier {
namespace {

/// Something for each operation to write into.
class Requests : public ScriptedProject
{
protected:
    // Starts out invalid, unlike the inherited `setup` with id 3. `geotag` and `system` do too,
    // and the first test calls methods on all three to see them refused.
    Setup newSetup;
    Setups setups;
    Geotag geotag;
    Geotags geotags;
    CoordSystem system;
    CoordSystems systems;
    ReportMetadata report;
    AssetRec asset;
    // Needs a name, since `Sitemap::Create` refuses a record without one before it sends anything.
    SitemapRec sitemap{.SitemapName = "Floor"};
    SitemapHyperlinkRec hyperlink;
    std::map<uint64_t, ControlCoordSystemRec> controls;
    std::map<uint64_t, AssetRec> assets;
    std::map<uint64_t, SitemapRec> sitemaps;
    std::vector<SitemapHyperlinkRec> hyperlinks;
    DataAccessHandle handle;
    PropertyContainer tree;
    Pose pose;
};

TEST_F(Requests, AreNotSentForInvalidObjectsOrInputs)
{
    // Has a connection but no id. The table also tries a project with an id but no connection;
    // either lack makes a project invalid.
    const Project none(server, {});
    const char* const badProject = "Project is invalid.";
    const char* const badSetup = "Setup is invalid.";
    const char* const badObject = "Object is invalid.";
    // Its name is empty, so a valid project must still refuse to create it.
    SitemapRec nameless;

    // All the calls run while this table is built; the loop only looks at their results. Some rows
    // fix the order of the checks: with setup 0 and index 6 both wrong, the setup is reported, and
    // with both ids 0 the geotag is. The function named is the one that found the fault, so file
    // access reports the shared `GetIndexedFileAccessHandle` and adding a hyperlink reports
    // `SetSitemapHyperlinkProps`.
    const std::tuple<Status, std::string, const char*> refusals[] = {
        {none.GetDefaultWorkspace(workspace), "Project::GetDefaultWorkspace",
         "Only valid Project objects can have Workspace children."},
        {Project(nullptr, Tree({{"ProjectId", 1}})).GetTerrestrial(terrestrial), "Project::GetTerrestrial", badProject},
        {none.CreateGeotag({}, {}, "", 0, 0, geotag), "Project::CreateGeotag", badProject},
        {none.GetGeotags(geotags), "Project::GetGeotags", badProject},
        {ProjectInternal::GetReportMetadata(none, report), "ProjectInternal::GetReportMetadata", badProject},
        {ProjectInternal::GetCoordSystems(none, controls), "ProjectInternal::GetCoordSystems", badProject},
        {Workspace().GetUserCoordSystems(systems), "Workspace::GetUserCoordSystems",
         "Only persistent Workspace objects can have UCS children."},
        {Workspace().GetActiveUserCoordSystem(system), "Workspace::GetActiveUserCoordSystem", "Workspace is invalid."},
        {system.GetTransform(pose.Position, pose.Rotation), "CoordSystem::GetTransform", badObject},
        {Terrestrial().GetSetups(setups), "Terrestrial::GetSetups",
         "Only valid Terrestrial objects can have Setup children."},
        {Terrestrial().CreateSetup("A", {}, {}, newSetup, {}, "", false, false), "Terrestrial::CreateSetup", badObject},
        {terrestrial.CreateSetup("", {}, {}, newSetup, {}, "", false, false), "Terrestrial::CreateSetup",
         "Invalid Setup name."},
        {newSetup.GetPose(pose.Position, pose.Rotation), "Setup::GetPose", badObject},
        {newSetup.GetMetadata(tree), "Setup::GetMetadata", badSetup},
        {newSetup.GetVisibleGeotags(geotags), "Setup::GetVisibleGeotags", badSetup},
        {newSetup.GetPanoAccessHandle("hdr", handle, "rb"), "Setup::GetPanoAccessHandle", badSetup},
        {setup.GetPanoAccessHandle("panorama", handle, "rb"), "Setup::GetPanoAccessHandle",
         "Unable to find pano by name."},
        {SetupInternal::GetVistrelDatFileAccessHandle(newSetup, 0, handle, "rb"), "GetIndexedFileAccessHandle",
         badProject},
        {GetIndexedFileAccessHandle(project.GetLink(), 0, 6, "", handle, "rb"), "GetIndexedFileAccessHandle", badSetup},
        {SetupInternal::GetVistrelMaskFileAccessHandle(setup, 6, handle, "rb"), "GetIndexedFileAccessHandle",
         "Resource index is invalid."},
        {SetupInternal::AddVisibleGeotag(none, 1, 1), "SetupInternal::AddVisibleGeotag", badProject},
        {SetupInternal::AddVisibleGeotag(project, 0, 0), "SetupInternal::AddVisibleGeotag", "Geotag ID is invalid."},
        {SetupInternal::AddVisibleGeotag(project, 0, 1), "SetupInternal::AddVisibleGeotag", "Setup ID is invalid."},
        {geotag.GetPosition(pose.Position), "Geotag::GetPosition", badObject},
        {geotag.GetMetadata(tree), "Geotag::GetMetadata", badObject},
        {Asset::Create(none, asset), "Asset::Create", badProject},
        {Asset::GetAssets(none, assets), "Asset::GetAssets", badProject},
        {Asset::GetAccessHandle(none, 1, handle, "rb"), "Asset::GetAccessHandle", badProject},
        {Asset::GetAccessHandle(project, 0, handle, "rb"), "Asset::GetAccessHandle", "Asset is invalid."},
        {Sitemap::Create(none, sitemap), "Sitemap::Create", badProject},
        {Sitemap::Create(project, nameless), "Sitemap::Create", "Sitemap name is invalid."},
        {Sitemap::GetSitemaps(none, sitemaps), "Sitemap::GetSitemaps", badProject},
        {Sitemap::AddSitemapHyperlink(none, hyperlink), "Sitemap::SetSitemapHyperlinkProps", badProject},
        {Sitemap::GetSitemapHyperlinks(none, hyperlinks), "Sitemap::GetSitemapHyperlinks", badProject},
    };
    for (const auto& [status, operation, message] : refusals)
    {
        EXPECT_FAILS_WITH(status, message) << operation;
        // A refusal has the code -1, which tells it from a failure of the connection, such as the
        // 503 in the next test.
        EXPECT_EQ(status.GetCode(), -1);
        EXPECT_EQ(status.GetFunction(), "Tav::ProjHier::" + operation);
    }
    // The parent type is checked by name: "Model" is refused here, while "Track" is sent in the
    // next test.
    EXPECT_FAILS_WITH(newSetup.CreateSetupCommon(project.GetLink(), "Model", 1, SetupRec(), false),
                      "Unsupported parent object type.");
    // These return a plain bool, so an invalid project or setup can only show as false.
    EXPECT_FALSE(SetupInternal::HasVistrelDatResource(none, 3));
    EXPECT_FALSE(SetupInternal::HasVistrelDatResource(project, 0));
    // Looking once at the end covers every call above, because the list has not been cleared since
    // the fixture's setup.
    EXPECT_THAT(server->commands, testing::IsEmpty());
}

TEST_F(Requests, CarryTheirKeysAndPassTheConnectionsFailureOn)
{
    // Applies to every command from here on. The status must come back with its own code and text,
    // not wrapped or replaced.
    server->outcome = TAV_STATUS(503, "Busy");
    // The call under test is an argument, so its request is already recorded when this body runs.
    // `props` is a copy to which the project id is added, since all these requests carry it.
    const auto expectSent = [&](const Status& status, const char* command, PropertyContainer props) {
        props.Set("ProjectId", 1);
        EXPECT_FAILS_WITH(status, "Busy") << command;
        EXPECT_EQ(status.GetCode(), 503);
        // Takes the list out and leaves an empty one, so each check sees the commands of its own
        // call, and exactly one is allowed.
        EXPECT_THAT(std::exchange(server->commands, {}), testing::ElementsAre(command));
        // Compares the whole trees as text, so a property too many fails just like a missing one.
        EXPECT_EQ(Json(server->lastProps), Json(props));
    };

    // Uses a new project because the fixture's already has its terrestrial and would not send the
    // request again.
    expectSent(Project(server, Tree({{"ProjectId", 1}})).GetTerrestrial(terrestrial), "GetTerrestrial", {});
    expectSent(project.GetDefaultWorkspace(workspace), "GetDefaultWorkspace", {});
    expectSent(project.GetGeotags(geotags), "GetGeotags", {});
    expectSent(ProjectInternal::GetReportMetadata(project, report), "GetProjectProperties", {});
    expectSent(ProjectInternal::GetCoordSystems(project, controls), "GetAllControlCoordSystems", {});
    expectSent(Asset::GetAssets(project, assets), "GetAssets", {});
    expectSent(Sitemap::GetSitemaps(project, sitemaps), "GetSitemaps", {});
    expectSent(Sitemap::GetSitemapHyperlinks(project, hyperlinks), "GetSitemapHyperlinks", {});
    // The search starts by listing the systems. The failure there must end it, so no
    // "GetCoordSystem" follows.
    expectSent(workspace.GetActiveUserCoordSystem(system), "GetCoordSystems", Tree({{"WorkspaceId", 4}}));
    expectSent(terrestrial.GetSetups(setups), "GetSetups", Tree({{"TerrestrialId", 2}}));
    expectSent(setup.GetVisibleGeotags(geotags), "GetVisibleGeotagsForObject", Tree({{"SetupId", 3}}));
    expectSent(SetupInternal::AddVisibleGeotag(project, 3, 8), "AddVisibleGeotagToObject",
               Tree({{"SetupId", 3}, {"GeotagId", 8}}));
    // The short name of the panorama is translated into a resource type, while the access mode is
    // passed on unchanged.
    expectSent(setup.GetPanoAccessHandle("HDR", handle, "wb"), "GetAccessHandle",
               Tree({{"SetupId", 3}, {"ResourceType", "HdrPanoImageResource"}, {"AccessMode", "wb"}}));
    // Index 5 is still sent, whereas 6 is refused in the test above.
    expectSent(
        SetupInternal::GetVistrelMaskFileAccessHandle(setup, 5, handle, "rb"), "GetAccessHandle",
        Tree({{"SetupId", 3}, {"ResourceType", "VistrelMaskResource"}, {"ResourceIndex", 5}, {"AccessMode", "rb"}}));
    expectSent(Asset::GetAccessHandle(project, 9, handle, "rb"), "GetAccessHandle",
               Tree({{"AssetId", 9}, {"AccessMode", "rb"}}));
    // The caller's metadata is nested under "GeotagMetadata", so its "Label" arrives as
    // "GeotagMetadata/Label". The differing ids 3 and 9 would reveal a swap of setup and asset.
    expectSent(project.CreateGeotag({1, 2, 3}, Tree({{"Label", "L"}}), "Valve", 3, 9, geotag), "CreateGeotag",
               Tree({{"GeotagName", "Valve"},
                     {"GeotagMetadata/Label", "L"},
                     {"Position", Vector3{1, 2, 3}},
                     {"SetupId", 3},
                     {"AssetId", 9}}));

    // Id, source and destination, in this order. The colour is left at its default and is still
    // sent, as three zeros.
    hyperlink = {7, 5, 6};
    expectSent(Sitemap::AddSitemapHyperlink(project, hyperlink), "CreateSitemapHyperlink",
               Tree({{"SitemapHyperlinkId", 7},
                     {"SourceSitemapId", 5},
                     {"DestinationSitemapId", 6},
                     {"SitemapHyperlinkColor", std::array<float, 3>{}}}));
    // The fence is empty, yet both arrays must be sent. Here their names have no number, unlike in
    // the replies that list many links.
    EXPECT_TRUE(server->lastArrays.Has("FencePoints") && server->lastArrays.Has("FenceTriangleIndices"));

    // Only name, label and index are set, so the expected tree also shows the defaults: a zero
    // position, the identity rotation and an empty thumbnail id.
    SetupRec wanted;
    wanted.SetupName = "N";
    wanted.SetupLabel = "L";
    wanted.SetupIndex = 4;
    // The parent's type and id together form the property "TrackId" with value 8, and the last
    // argument arrives as "SetupCreateWayAndAttachmentPoints".
    expectSent(newSetup.CreateSetupCommon(project.GetLink(), "Track", 8, wanted, true), "CreateSetup",
               Tree({{"TrackId", 8},
                     {"SetupName", "N"},
                     {"SetupLabel", "L"},
                     {"Position", Vector3{}},
                     {"Rotation", Quaternion{0, 0, 0, 1}},
                     {"SetupMetadata", PropertyContainer()},
                     {"ThumbnailId", ""},
                     {"SetupIsUnstructured", false},
                     {"SetupCreateWayAndAttachmentPoints", true},
                     {"VertexIndex", 0},
                     {"SetupIndex", 4}}));

    // This and the next call are checked only in part, without `expectSent`. A sitemap without
    // assets leaves out the array altogether instead of sending an empty one.
    EXPECT_FAILS_WITH(Sitemap::Create(project, sitemap), "Busy");
    EXPECT_FALSE(server->lastProps.Has("AssetIdArray"));
    EXPECT_FAILS_WITH(Asset::Create(project, asset), "Busy");
    // Looks only at the last command, because the one for the sitemap is still in the list.
    EXPECT_EQ(server->commands.back(), "CreateAssetNoThumbnail");

    // The reply says that the resource exists, but it comes with the failed status, and the status
    // must win.
    server->replies["HasResource"] = Tree({{"VistrelDatResource", true}});
    EXPECT_FALSE(SetupInternal::HasVistrelDatResource(project, 3));
    // No failed creation may have turned its output into a valid object.
    EXPECT_FALSE(newSetup.IsValid() || geotag.IsValid());
}

TEST_F(Requests, ThatCreateFailWhenTheReplyHasNoId)
{
    // The connection reports success here, but no reply is scripted, so the trees are empty.
    // Without this check the caller would get an object with id 0 and no error.
    EXPECT_FAILS_WITH(CreateSetup(newSetup), "Error creating Setup (invalid ID returned).");
    EXPECT_FAILS_WITH(project.CreateGeotag({}, {}, "", 0, 0, geotag), "Error creating Geotag (invalid ID returned).");
    EXPECT_FAILS_WITH(Asset::Create(project, asset), "Error creating Asset (invalid ID returned).");
    EXPECT_FAILS_WITH(Sitemap::Create(project, sitemap), "Error creating sitemap (invalid ID returned).");
}

} // namespace
} // namespace Tav::ProjHier
