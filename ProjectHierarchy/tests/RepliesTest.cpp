/*
 * Scripts server replies and checks what the project classes make of data that is incomplete,
 * repeated, out of order or of the wrong kind. A test puts trees into `server->replies` under the
 * name of a command, and byte arrays into `server->replyArrays`, then calls a reading or creating
 * method and looks at the objects filled, the failure text and the commands sent. The fixture has
 * by then opened its project, terrestrial, setup and workspace and cleared the replies, so a
 * command without a script is answered with an empty tree and success. Several tests also pin down
 * what an output object holds after a failure, which differs from class to class.
 */
#include "ScriptedProject.h"

#include <array>
#include <thread>
#include <vector>

namespace Tav::ProjHier {
namespace {

using testing::ElementsAre;
using Replies = ScriptedProject;

// Expected both for a control system that lacks a property and for a listed user system whose own
// reply is empty.
constexpr const char* ServerError = "Server error while handling this request.";

// Works on its own copy, so the loops below can drop a different key from the same whole tree in
// each round.
PropertyContainer Without(PropertyContainer tree, const char* key)
{
    tree.Remove(key);
    return tree;
}

// Goes by the size of the string and not by a terminator, so NUL bytes inside the text are kept.
Array BytesOf(const std::string& text)
{
    return Array::CopyOf(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST_F(Replies, TheTerrestrialIsAskedForOnceEvenWithoutAnAnswer)
{
    // The fixture's project has already asked for its terrestrial, so only a new one shows the
    // first request.
    const Project fresh(server, Tree({{"ProjectId", 1}}));
    ASSERT_OK(fresh.GetTerrestrial(terrestrial));
    // This reply comes too late: the empty first answer is remembered, and the second call sends
    // nothing. `terrestrial` was valid after the fixture's setup, so its being invalid below also
    // shows that the call overwrites it.
    server->replies["GetTerrestrial"] = Tree({{"TerrestrialId", 2}});
    ASSERT_OK(fresh.GetTerrestrial(terrestrial));
    EXPECT_FALSE(terrestrial.IsValid());
    EXPECT_THAT(server->commands, ElementsAre("GetTerrestrial"));
}

TEST_F(Replies, TheTerrestrialIsAskedForOnceByCallsAtOnce)
{
    // The connection does no locking of its own, so it is up to the project to let one thread send
    // the request and the other seven wait for its result.
    server->replies["GetTerrestrial"] = Tree({{"TerrestrialId", 2}});
    const Project fresh(server, Tree({{"ProjectId", 1}}));
    std::array<Terrestrial, 8> found;
    std::vector<std::thread> threads;
    // Every thread writes to its own element, so the results need no lock, and they are read only
    // after all threads are joined.
    for (Terrestrial& each : found)
        threads.emplace_back([&] { EXPECT_OK(fresh.GetTerrestrial(each)); });
    for (std::thread& thread : threads)
        thread.join();
    for (const Terrestrial& each : found)
        EXPECT_TRUE(each.IsValid());
    EXPECT_THAT(server->commands, ElementsAre("GetTerrestrial"));
}

TEST_F(Replies, SetupsComeInTextOrderAndAnEmptyKeyFails)
{
    // The keys sort as text: "", "10", "8", "9". The id comes from the key unless the entry has a
    // "SetupId", so "8" is read as setup 77, while "9" counts as a setup although its value is not
    // a tree.
    server->replies["GetSetups"] =
        Tree({{"/SetupName", "Keyless"}, {"9", 1}, {"10/SetupName", "A"}, {"8/SetupId", 77}});
    Setups setups;
    ASSERT_OK(terrestrial.GetSetups(setups));
    // The loop below walks the list of the first call, which the failed second one must not clear.
    server->outcome = TAV_FAILURE("A failed load keeps the list.");
    EXPECT_FALSE(terrestrial.GetSetups(setups).IsOk());

    std::vector<std::pair<bool, uint64_t>> seen;
    for (const auto& entry : setups)
    {
        // `setup` still has the fixture's id 3 when the entry with the empty key fails, hence the
        // pair {false, 3}: a failed read leaves the setup as it was.
        const bool read = entry.Get(setup).IsOk();
        seen.emplace_back(read, setup.GetId());
    }
    EXPECT_EQ(seen, (decltype(seen){{false, 3}, {true, 10}, {true, 77}, {true, 9}}));
}

TEST_F(Replies, ANewSetupKeepsWhatArrivedBeforeAMissingPoint)
{
    // The setup is requested with points, but the reply has a way point and no attachment point.
    // The call fails, yet the server has made the setup, so its id and points must remain
    // readable. The name is the reply's "Hall (2)", while the label is the plain "Hall" that was
    // asked for.
    server->replies["CreateSetup"] =
        Tree({{"SetupId", 6}, {"SetupName", "Hall (2)"}, {"IsPhantom", true}, {"WayPointId", 7}});
    Setup created;
    EXPECT_FAILS_WITH(CreateSetup(created, true), "Failed to create a setup with WayPoints/AttachmentPoints.");
    EXPECT_EQ(created.GetId(), 6u);
    EXPECT_EQ(created.GetName(), "Hall (2)");
    EXPECT_EQ(created.GetRecord().SetupLabel, "Hall");
    EXPECT_TRUE(created.GetRecord().IsPhantom);
    EXPECT_THAT(created.GetRecord().WayPointIds, ElementsAre(7));
}

TEST_F(Replies, TheReportAssetNeedsARecentServer)
{
    server->replies["GetProjectProperties"] = Tree({{"ReportAssetId", 8}});
    // The asset id counts from server 1.6.0 on. Version 0.7.0 has the higher minor number but is
    // still too old, so the major number must be compared first. The map is sorted by version,
    // which leaves the server at 2.0.0 for the check after the loop.
    for (const auto& [version, expected] :
         std::map<std::array<uint16_t, 3>, uint64_t>{{{1, 5, 9}, 0}, {{1, 6, 0}, 8}, {{0, 7, 0}, 0}, {{2, 0, 0}, 8}})
    {
        server->version = version;
        // Starts with an asset id of 1 to show that an older server resets it to 0, whereas a
        // heading that the reply leaves out is kept.
        ReportMetadata report{.ReportHeading = "Kept", .ReportAssetId = 1};
        ASSERT_OK(ProjectInternal::GetReportMetadata(project, report));
        EXPECT_EQ(report.ReportAssetId, expected);
        EXPECT_EQ(report.ReportHeading, "Kept");
        EXPECT_TRUE(report.ReportCompanyLogo.IsEmpty());
    }

    ReportMetadata report;
    // A logo that cannot be read as an image fails the whole call, unlike the thumbnail of an
    // asset.
    server->replyArrays.Add("ReportCompanyLogo", BytesOf("no image"));
    EXPECT_FALSE(ProjectInternal::GetReportMetadata(project, report).IsOk());
}

TEST_F(Replies, ControlSystemsAreReadUpToAnIncompleteOne)
{
    const auto system = [](int id, const char* name) {
        return Tree({{"CoordSystemId", id},
                     {"SetupId", 0},
                     {"CoordSystemName", name},
                     {"Position", Vector3{}},
                     {"Rotation", NoRotation},
                     {"OffsetVector3D", Vector3{}}});
    };
    for (const char* key : {"CoordSystemId", "SetupId", "CoordSystemName", "Position", "Rotation", "OffsetVector3D"})
    {
        // The map ends up with system 1 from "a". Neither the plain value "b" nor "c", which
        // repeats the id, replaces it, and the call fails without taking away what was read. A
        // "SetupId" of 0 is no obstacle; only its absence is.
        server->replies["GetAllControlCoordSystems"] = Tree(
            {{"a", system(1, "First")}, {"b", 0}, {"c", system(1, "Second")}, {"d", Without(system(2, "X"), key)}});
        std::map<uint64_t, ControlCoordSystemRec> systems;
        EXPECT_FAILS_WITH(ProjectInternal::GetCoordSystems(project, systems), ServerError) << key;
        ASSERT_THAT(systems, ElementsAre(testing::Key(1)));
        EXPECT_EQ(systems[1].CoordSystemName, "First");
    }
}

TEST_F(Replies, TheActiveSystemIsSoughtAmongAllListed)
{
    CoordSystem system;
    Pose pose;
    // The list gives only keys and names. The id to compare with the active one, 5, comes from a
    // "GetCoordSystem" request, which has no script yet.
    server->replies["GetCoordSystems"] = Tree({{"1", "A"}, {"2", "B"}});
    EXPECT_FAILS_WITH(workspace.GetActiveUserCoordSystem(system), ServerError);

    server->commands.clear();
    // Both listed systems now report id 6, so each is asked for once, neither matches, and
    // `system` stays unset.
    server->replies["GetCoordSystem"] = Tree({{"CoordSystemId", 6}, {"Position", Vector3{1, 2, 3}}, {"Rotation", "?"}});
    EXPECT_FAILS_WITH(workspace.GetActiveUserCoordSystem(system), "Fatal Error: Active UCS was not found.");
    EXPECT_THAT(server->commands, ElementsAre("GetCoordSystems", "GetCoordSystem", "GetCoordSystem"));
    EXPECT_EQ(system.GetId(), 0u);

    // With id 5 the first listed system matches. Its name "A" must come from the list, as this
    // reply has none. The unreadable rotation does not hinder the search; it shows only when the
    // transform is asked for, and then `pose` stays untouched.
    server->replies["GetCoordSystem"].Set("CoordSystemId", 5);
    ASSERT_OK(workspace.GetActiveUserCoordSystem(system));
    EXPECT_EQ(system.GetName(), "A");
    EXPECT_FAILS_WITH(system.GetTransform(pose.Position, pose.Rotation), "Object is missing transform parameters.");
    EXPECT_EQ(pose, Pose());
}

TEST_F(Replies, SitemapsSurviveRepeatedIdsAndMissingPoses)
{
    // "07" and "7" are the same id. Among sitemaps the later entry replaces the earlier one
    // entirely, so the ordering index 3 is lost. Among setup references the first one wins: "03"
    // keeps its position and gets the identity rotation in place of the unreadable one. The asset
    // entry with value 0 yields no asset.
    server->replies["GetSitemaps"] = Tree({{"07/SitemapName", "Earlier"},
                                           {"07/SitemapOrderingIndex", 3},
                                           {"7/SitemapName", "Later"},
                                           {"7/SitemapSetupRefs/03/Position", Vector3{1, 2, 3}},
                                           {"7/SitemapSetupRefs/03/Rotation", "unreadable"},
                                           {"7/SitemapSetupRefs/3/Position", Vector3{4, 5, 6}},
                                           {"7/AssetIdArray/9", 0}});
    std::map<uint64_t, SitemapRec> sitemaps;
    ASSERT_OK(Sitemap::GetSitemaps(project, sitemaps));
    ASSERT_THAT(sitemaps, ElementsAre(testing::Key(7)));
    EXPECT_EQ(sitemaps[7].SitemapName, "Later");
    EXPECT_EQ(sitemaps[7].SitemapOrderingIndex, 0u);
    EXPECT_THAT(sitemaps[7].SitemapSetupRefs, ElementsAre(testing::Pair(3, Pose{{1, 2, 3}, {0, 0, 0, 1}})));
    EXPECT_THAT(sitemaps[7].AssetIdArray, ElementsAre());
    // The map already holds setup 3 and is not cleared first, so a single further reference to it
    // is a repeat.
    EXPECT_FAILS_WITH(Sitemap::PropsToSetupRefs(Tree({{"3", 0}}), sitemaps[7].SitemapSetupRefs),
                      "Mal-formed properties: Sitemap has multiple references to the same setup.");
}

TEST_F(Replies, HyperlinkArraysAreNumberedByEveryEntry)
{
    const PropertyContainer link =
        Tree({{"SitemapHyperlinkId", 1}, {"SourceSitemapId", 2}, {"DestinationSitemapId", 3}});
    // The 2 is the position among all entries, counted from 0: "b" yields no link but still takes
    // number 1, so the arrays belong to "c". The 12 bytes give one point and the 5 bytes one
    // index; the bytes left over are dropped.
    server->replyArrays.Add("FencePoints2", BytesOf({"\0\0\x80\x3f\0\0\0\x40 and", 12}));
    server->replyArrays.Add("FenceTriangleIndices2", BytesOf({"\1\2\0\0?", 5}));
    for (const auto& [key, message] : std::map<const char*, const char*>{
             {"SitemapHyperlinkId", "Sitemap Hyperlink ID is missing or invalid."},
             {"SourceSitemapId", "Sitemap Hyperlink source sitemap is missing or invalid."},
             {"DestinationSitemapId", "Sitemap Hyperlink destination sitemap is missing or invalid."}})
    {
        server->replies["GetSitemapHyperlinks"] = Tree({{"a", link}, {"b", 0}, {"c", link}, {"d", Without(link, key)}});
        // Starts with a blank link. Exactly two are expected afterwards, so the list must be
        // emptied first, and the failure at "d" must keep the links before it.
        std::vector<SitemapHyperlinkRec> links(1);
        EXPECT_FAILS_WITH(Sitemap::GetSitemapHyperlinks(project, links), message);
        EXPECT_THAT(links, ElementsAre(SitemapHyperlinkRec{1, 2, 3}, SitemapHyperlinkRec{1, 2, 3, {{1, 2}}, {0x201}}));
    }
}

TEST_F(Replies, AnIncompleteGeotagIsInvalid)
{
    const PropertyContainer whole = Tree({{"GeotagId", 1}, {"SetupId", 2}, {"AssetId", 3}, {"Position", Vector3{}}});
    for (const auto& [key, message] :
         std::map<const char*, const char*>{{"SetupId", "Geotag reference setup is missing."},
                                            {"AssetId", "Geotag asset is missing."},
                                            {"Position", "Geotag position is missing."}})
    {
        server->replies["GetGeotags"] = Tree({{"a", whole}, {"b", Without(whole, key)}});
        Geotags geotags;
        Geotag geotag;
        // Getting the list succeeds even with an incomplete entry, because a geotag is checked
        // only when it is read from the list.
        ASSERT_OK(project.GetGeotags(geotags));
        ASSERT_OK(geotags.begin().Get(geotag));
        EXPECT_EQ(geotag.GetAssetId(), 3u);
        // The same object was valid a moment ago. Unlike a setup, a geotag is reset by a failed
        // read, so no asset id of the previous entry is left in it.
        EXPECT_FAILS_WITH((++geotags.begin()).Get(geotag), message);
        EXPECT_FALSE(geotag.IsValid());
        EXPECT_EQ(geotag.GetAssetId(), 0u);
    }
}

TEST_F(Replies, AssetsKeepKnownRecordsAndOutliveABadThumbnail)
{
    server->replies["GetAssets"] = Tree({{"9/AssetName", "New"}, {"15/PermissionsMask", 6}});
    server->replyArrays.Add("15", BytesOf("no image"));
    // Asset 9 is in the map beforehand, and the reply's name for it must not replace the known
    // one; only asset 15 is added. Its unreadable thumbnail stays empty without failing the call.
    std::map<uint64_t, AssetRec> assets{{9, {9, "Known"}}};
    ASSERT_OK(Asset::GetAssets(project, assets));
    EXPECT_EQ(assets[9].AssetName, "Known");
    EXPECT_EQ(assets[15].PermissionsMask, 6u);
    EXPECT_TRUE(assets[15].Thumbnail.IsEmpty());

    // The record has no thumbnail, which selects this command. The permissions in the reply are
    // written back into the record passed in.
    server->replies["CreateAssetNoThumbnail"] = Tree({{"AssetId", 4}, {"PermissionsMask", 5}});
    ASSERT_OK(Asset::Create(project, assets[9]));
    EXPECT_EQ(assets[9].PermissionsMask, 5u);
}

} // namespace
} // namespace Tav::ProjHier
