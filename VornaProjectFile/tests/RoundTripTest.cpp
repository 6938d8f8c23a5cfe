/*
 * Writes the kinds of content a project can hold through the builder, reopens the finished file
 * and compares what comes back. Records are filled with values that differ between fields, so that
 * a lost or swapped field shows. Ids and records handed out while building are kept and compared
 * with those read, so ids must survive the trip. Ordering, empty content, deleted or phantom
 * entries and large numbers of objects are covered along the way.
 */
#include "ProjectFileTest.h"

#include <ProjectHierarchy/Sitemap.h>

namespace Tav::OpxFile {
namespace {

using namespace ProjHier;
using RoundTrip = ProjectFileTest;

// 1e-300 would become zero as a float, so it shows that positions keep double precision. The
// rotation has length one, since 0.36 + 0.64 = 1.
constexpr Pose Turned{{1.5, -2, 1e-300}, {0, 0, 0.6, 0.8}};

Matrix PlainImage(uint8_t grey)
{
    Matrix image;
    EXPECT_OK(image.SetCapacity(TypeInfo::Of<uint8_t>(), 16, 24));
    // Fills the image in one go from its first row, which relies on the rows lying next to each
    // other: 16 times 24 bytes, 384 in all.
    std::fill_n(image.GetRow(0), image.GetSizeInBytes(), grey);
    return image;
}

// The dimensions must match exactly, but the grey may be off by two, which leaves room for a lossy
// image format. Only the last pixel is looked at. A failed ASSERT leaves this function but not the
// test that called it.
void ExpectPlainImage(const Matrix& image, uint8_t grey)
{
    ASSERT_EQ(std::pair(image.GetNumRows(), image.GetNumCols()), (std::pair<uint64_t, uint64_t>(16, 24)));
    EXPECT_NEAR(image.GetRow(15)[23], grey, 2);
}

// Keeps the order in which the geotags are listed, which the callers compare.
std::vector<std::string> NamesOf(const Geotags& geotags)
{
    std::vector<std::string> names;
    for (const auto& entry : geotags)
    {
        Geotag geotag;
        EXPECT_OK(entry.Get(geotag));
        names.push_back(geotag.GetName().str());
    }
    return names;
}

TEST_F(RoundTrip, SetupsWithTheirResources)
{
    // The number needs more than 32 bits, so a narrower type in the file would lose it.
    const PropertyContainer metadata = Tree({{"ScanMeta/ScannerModel", "KroTrek"}, {"Points", uint64_t{1} << 40}});
    Setup made;
    ASSERT_OK(builder->GetTerrestrial().CreateSetup("Halle ü", Turned.Position, Turned.Rotation, made, metadata, "T",
                                                    true, true));
    // Has the same name as the first setup, so the two can be told apart only by their ids.
    const Setup bare = builder->AddSetup("Halle ü");
    // Each layer holds its own name, so a mix-up between layers would be seen on reading.
    for (const std::string_view layer : Setup::GetPanoNames())
        AppendBytes(Pano(made, layer, "wb"), layer);
    DataAccessHandle handle;
    // The sizes run from an empty face 0 to 1,000,000 bytes for face 5, and an empty resource must
    // still count as present.
    for (uint8_t face = 0; face < 6; ++face)
    {
        ASSERT_OK(SetupInternal::GetVistrelDatFileAccessHandle(made, face, handle, "wb"));
        AppendBytes(handle, Pattern(face * 200'000));
    }
    // Only one mask is written, and not for face 0, so the check for a mask below cannot get by
    // with looking at the first face.
    ASSERT_OK(SetupInternal::GetVistrelMaskFileAccessHandle(bare, 4, handle, "wb"));
    AppendBytes(handle, "mask");

    const Project project = Reopen();
    EXPECT_EQ(project.GetName(), "Werk Süd");
    const std::vector<Setup> setups = Testing::SetupsOf(project);
    ASSERT_EQ(setups.size(), 2u);
    const Setup& setup = setups[0];

    Pose pose;
    PropertyContainer readMetadata;
    ASSERT_OK(setup.GetPose(pose.Position, pose.Rotation));
    ASSERT_OK(setup.GetMetadata(readMetadata));
    EXPECT_EQ(pose, Turned);
    EXPECT_EQ(Json(readMetadata), Json(metadata));
    // The setup made while building can still be asked for its data after the builder is gone.
    EXPECT_EQ(setup.GetId(), made.GetId());
    EXPECT_EQ(setup.GetName(), "Halle ü");
    EXPECT_EQ(setup.GetObjectResourceId(), made.GetObjectResourceId());
    EXPECT_NE(setup.GetObjectResourceId(), setups[1].GetObjectResourceId());
    EXPECT_EQ(setup.GetRecord().ThumbnailId, "T");
    EXPECT_TRUE(setup.GetRecord().SetupIsUnstructured);
    EXPECT_EQ(setup.GetRecord().WayPointIds, made.GetRecord().WayPointIds);
    EXPECT_EQ(setup.GetRecord().AttachmentPointIds, made.GetRecord().AttachmentPointIds);

    for (const std::string_view layer : Setup::GetPanoNames())
        EXPECT_EQ(ReadBytes(Pano(setup, layer, "rb")), layer);
    for (uint8_t face = 0; face < 6; ++face)
    {
        ASSERT_OK(SetupInternal::GetVistrelDatFileAccessHandle(setup, face, handle, "rb"));
        // Compared inside EXPECT_TRUE so that a failure does not print up to a million bytes.
        EXPECT_TRUE(ReadBytes(handle) == Pattern(face * 200'000));
    }
    EXPECT_TRUE(SetupInternal::HasVistrelDatResource(project, made.GetId()));
    EXPECT_FALSE(SetupInternal::HasVistrelMaskResource(project, made.GetId()));
    EXPECT_TRUE(SetupInternal::HasVistrelMaskResource(project, bare.GetId()));
    ASSERT_OK(SetupInternal::GetVistrelMaskFileAccessHandle(setups[1], 4, handle, "rb"));
    EXPECT_EQ(ReadBytes(handle), "mask");
}

TEST_F(RoundTrip, SitemapsAndHyperlinks)
{
    const uint64_t setupId = builder->AddSetup("A").GetId();
    std::vector<uint64_t> images;
    // Inserting at the front puts the ids in the reverse order of their creation. Reading them
    // back shows that the list's own order is kept.
    for (const char* name : {"a", "b", "c"})
        images.insert(images.begin(), builder->AddAsset({.AssetName = name}, name));
    const uint64_t control = builder->AddControlCoordSystem({"Grid"});
    // Sets each field that is compared below, including the mark of deletion: a deleted sitemap is
    // still stored and listed. The roof has only a name and covers the defaults.
    SitemapRec floor{0,         {{setupId, Turned}},        "Floor", control, images[0], images[1],
                     images[2], Tree({{"IsMaster", true}}), 7,       images,  true};
    SitemapRec roof{.SitemapName = "Roof"};
    // Create fills in the record's id, which the hyperlinks need, so both sitemaps must exist
    // before the loop.
    ASSERT_OK(Sitemap::Create(builder->GetProject(), floor));
    ASSERT_OK(Sitemap::Create(builder->GetProject(), roof));

    // More than ten, so that the arrays' numbers pass from one digit to two. The first has no fence.
    std::vector<SitemapHyperlinkRec> links;
    for (uint32_t count = 0; count < 12; ++count)
    {
        // Each link has a fence of its own length and value: when count is 4 it has twelve
        // entries, each 4. Links that changed places or shared data would therefore differ.
        links.push_back({0,
                         floor.SitemapId,
                         roof.SitemapId,
                         {count, {0.5f, -1.0f * count}},
                         std::vector(3 * count, count),
                         {1, 0.5f, 0}});
        ASSERT_OK(Sitemap::AddSitemapHyperlink(builder->GetProject(), links.back()));
    }

    const Project project = Reopen();
    std::map<uint64_t, SitemapRec> sitemaps;
    std::vector<SitemapHyperlinkRec> readLinks;
    ASSERT_OK(Sitemap::GetSitemaps(project, sitemaps));
    ASSERT_OK(Sitemap::GetSitemapHyperlinks(project, readLinks));
    // Turns a record into a tuple that can be compared, with the metadata as JSON text.
    const auto fields = [](const SitemapRec& map) {
        return std::tuple(map.SitemapId, map.SitemapSetupRefs, map.SitemapName, map.ActiveControlCoordSystem,
                          map.SitemapBackgroundImageId, map.SitemapAcceptanceImageId, map.SitemapOverviewImageId,
                          Json(map.SitemapMetadata), map.SitemapOrderingIndex, map.AssetIdArray, map.SitemapIsDeleted);
    };
    // Checked before the lookups, because operator[] adds an empty record for an id that is
    // missing.
    EXPECT_EQ(sitemaps.size(), 2u);
    EXPECT_EQ(fields(sitemaps[floor.SitemapId]), fields(floor));
    EXPECT_EQ(fields(sitemaps[roof.SitemapId]), fields(roof));
    EXPECT_EQ(readLinks, links);
}

TEST_F(RoundTrip, GeotagsAndAssets)
{
    const Setup setup = builder->AddSetup("A");
    builder->AddSetup("B");
    const PropertyContainer metadata = Tree({{"OriginalUrl", "valve.pdf"}, {"AssetSourceMimeType", uint8_t{3}}});
    const uint64_t manual =
        builder->AddAsset({0, "valve.pdf", "Document", metadata, PlainImage(90), "T", true}, "%PDF");
    // A phantom asset with no content still has a resource that can be opened, which gives no
    // bytes.
    const uint64_t note = builder->AddAsset({.AssetName = "note.txt", .IsPhantom = true}, "");
    Geotag valve, door;
    ASSERT_OK(builder->GetProject().CreateGeotag({1, 2, 3}, metadata, "Valve", setup.GetId(), manual, valve));
    // Belongs to no setup and no asset, yet can be made visible from a setup.
    ASSERT_OK(builder->GetProject().CreateGeotag({}, {}, "Door", 0, 0, door));
    // Making a geotag visible a second time succeeds but must not list it twice.
    for (int twice = 0; twice < 2; ++twice)
        ASSERT_OK(SetupInternal::AddVisibleGeotag(builder->GetProject(), setup.GetId(), door.GetId()));

    const Project project = Reopen();
    Geotags geotags;
    Geotag geotag;
    Vector3 position;
    PropertyContainer readMetadata;
    ASSERT_OK(project.GetGeotags(geotags));
    ASSERT_THAT(NamesOf(geotags), ElementsAre("Valve", "Door"));
    ASSERT_OK(geotags.begin().Get(geotag));
    ASSERT_OK(geotag.GetPosition(position));
    ASSERT_OK(geotag.GetMetadata(readMetadata));
    EXPECT_EQ(std::tuple(geotag.GetId(), geotag.GetSetupId(), geotag.GetAssetId(), position, Json(readMetadata)),
              std::tuple(valve.GetId(), setup.GetId(), manual, Vector3{1, 2, 3}, Json(metadata)));
    ASSERT_OK(Testing::SetupsOf(project)[0].GetVisibleGeotags(geotags));
    EXPECT_THAT(NamesOf(geotags), ElementsAre("Door"));
    ASSERT_OK(Testing::SetupsOf(project)[1].GetVisibleGeotags(geotags));
    // The second setup was shown no geotags, which is an empty list and not an error.
    EXPECT_EQ(geotags.Size(), 0u);

    std::map<uint64_t, AssetRec> assets;
    ASSERT_OK(Asset::GetAssets(project, assets));
    const AssetRec& read = assets.at(manual);
    EXPECT_EQ(std::tuple(read.AssetId, read.AssetName, read.AssetType, Json(read.AssetMetadata), read.ThumbnailId,
                         read.IsDeletedAsset, read.IsPhantom),
              std::tuple(manual, "valve.pdf", "Document", Json(metadata), "T", true, false));
    ExpectPlainImage(read.Thumbnail, 90);
    EXPECT_TRUE(assets.at(note).IsPhantom && assets.at(note).Thumbnail.IsEmpty());
    for (const auto& [id, content] : {std::pair(manual, "%PDF"), std::pair(note, "")})
    {
        DataAccessHandle handle;
        ASSERT_OK(Asset::GetAccessHandle(project, id, handle, "rb"));
        EXPECT_EQ(ReadBytes(handle), content);
    }
}

TEST_F(RoundTrip, CoordinateSystemsAndReportSettings)
{
    Workspace workspace;
    CoordSystem active;
    // Asked before a system is made active, the workspace has to say so instead of choosing one.
    ASSERT_OK(builder->GetProject().GetDefaultWorkspace(workspace));
    EXPECT_FAILS_WITH(workspace.GetActiveUserCoordSystem(active), "Active UCS is not set for this Workspace.");

    builder->AddUserCoordSystem("Plain", {}, false);
    // Only this system is active, although it was not the first to be added. The slash in its name
    // must come back as ordinary text.
    const uint64_t activeId = builder->AddUserCoordSystem("North/East", Turned, true);
    ControlCoordSystemRec control{"Grid",    0,    builder->AddSetup("A").GetId(), {1, 2, 3}, Turned.Rotation,
                                  {4, 5, 6}, "WKT"};
    // The id is put into the record so that the whole record can be compared after reading.
    control.CoordSystemId = builder->AddControlCoordSystem(control);
    const uint64_t assetId = builder->AddAsset({}, "");
    builder->SetReportMetadata(
        {"N", "T", "H", "C", "U", PlainImage(200), true, false, true, false, false, true, assetId});

    const Project project = Reopen();
    CoordSystems systems;
    Pose pose;
    ASSERT_OK(project.GetDefaultWorkspace(workspace));
    ASSERT_OK(workspace.GetUserCoordSystems(systems));
    ASSERT_OK(workspace.GetActiveUserCoordSystem(active));
    ASSERT_OK(active.GetTransform(pose.Position, pose.Rotation));
    EXPECT_EQ(std::tuple(systems.Size(), active.GetId(), active.GetName().str(), pose),
              std::tuple(2u, activeId, "North/East", Turned));

    std::map<uint64_t, ControlCoordSystemRec> controls;
    ASSERT_OK(ProjectInternal::GetCoordSystems(project, controls));
    EXPECT_THAT(controls, ElementsAre(testing::Pair(control.CoordSystemId, control)));

    ReportMetadata report;
    ASSERT_OK(ProjectInternal::GetReportMetadata(project, report));
    // The logo is left out of this comparison, as its pixels need not match exactly, and is
    // checked by itself below.
    EXPECT_THAT(report, testing::FieldsAre("N", "T", "H", "C", "U", testing::_, true, false, true, false, false, true,
                                           assetId));
    ExpectPlainImage(report.ReportCompanyLogo, 200);
}

TEST_F(RoundTrip, MoreObjectsThanOneTreeCanHold)
{
    // Four more than 65,536, so a count or index of sixteen bits would wrap round to 4.
    constexpr uint64_t Count = 65'540;
    const uint64_t setupId = builder->AddSetup("A").GetId();
    for (uint64_t made = 0; made < Count; ++made)
    {
        Geotag geotag;
        ASSERT_OK(builder->GetProject().CreateGeotag({}, {}, "", 0, 0, geotag));
        // The geotag is added to the setup's list as well as to the project, so both grow beyond
        // the limit.
        ASSERT_OK(SetupInternal::AddVisibleGeotag(builder->GetProject(), setupId, geotag.GetId()));
    }

    Geotags geotags;
    // The project and its setups are temporaries that end with this statement, so the list must
    // stay usable without them when its size is read.
    ASSERT_OK(Testing::SetupsOf(Reopen())[0].GetVisibleGeotags(geotags));
    EXPECT_EQ(geotags.Size(), Count);
}

} // namespace
} // namespace Tav::OpxFile
