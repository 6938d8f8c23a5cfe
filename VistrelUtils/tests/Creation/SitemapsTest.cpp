/*
 * Packs viewer folders that hold site map files and checks the site map records, images, metadata
 * and hyperlinks that come out. A test writes its input, calls Pack, and then reads the project
 * back through Maps and ImageOf. The constructor adds setups A and B before each test, so
 * setups[0] and setups[1] are theirs throughout. What a test puts into picture must be there
 * before it is encoded.
 */
#include "CreationTest.h"

#include <ImageIO/Reader.h>

namespace {

using namespace Tav;
using namespace Tav::ProjHier;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Key;
using Position = std::array<double, 2>;

class Sitemaps : public CreationTest
{
protected:
    Sitemaps()
    {
        AddSetup("A");
        AddSetup("B");
    }

    /// In the order of creation.
    std::vector<SitemapRec> Maps() const
    {
        std::map<uint64_t, SitemapRec> byId;
        Must(Sitemap::GetSitemaps(project, byId));
        std::vector<SitemapRec> maps;
        // The map iterates by ascending id, so maps[0] is the first map of the XML only while
        // later maps get higher ids.
        for (const auto& [id, map] : byId)
            maps.push_back(map);
        return maps;
    }

    Matrix ImageOf(const SitemapRec& map) const
    {
        DataAccessHandle content;
        ImageIO::Reader reader;
        Matrix image;
        Must(Asset::GetAccessHandle(project, map.SitemapAcceptanceImageId, content, "rb"));
        Must(reader.Open(content));
        Must(reader.Read({}, image));
        return image;
    }

    Matrix picture = MakePicture(40, 20);
};

TEST_F(Sitemaps, ShowTheirScansOnTheirImages)
{
    Write("floor.jpg", Encode(picture, "jpg"));
    // uid-A has no coordinates, nobody matches no setup, and only uid-B has both a setup and a
    // position. The second map lacks a name, the third an image.
    Write("SitesInfo.xml", "<maps><map name='Floor'><img src='floor.jpg' isOverviewImage='true'/>"
                           "<scan id='uid-A'/><scan id='nobody' x='1' y='1'/><scan id='uid-B' x='12.500' y='3'/></map>"
                           "<map><img src='floor.jpg' isOverviewImage='false'/></map><map name='Bare'/></maps>");
    ASSERT_OK(Pack());
    const std::vector<SitemapRec> maps = Maps();
    ASSERT_EQ(maps.size(), 3u);
    // A is referenced although it has no position; nobody leaves no trace.
    EXPECT_THAT(maps[0].SitemapSetupRefs, ElementsAre(Key(setups[0].GetId()), Key(setups[1].GetId())));
    EXPECT_EQ(maps[0].SitemapOverviewImageId, maps[0].SitemapAcceptanceImageId);

    const Matrix image = ImageOf(maps[0]);
    const PropertyContainer& metadata = image.GetMetadata();
    // JPEG is lossy, so the image can only be near the picture, not equal to it.
    EXPECT_LT(DistanceFromPicture(image), 0.05);
    EXPECT_EQ(metadata.FindPropertyContainer("Setup2dPoses")->Size(), 1u);
    EXPECT_THAT(metadata.GetOr<Position>("Setup2dPoses/" + setups[1].GetObjectResourceId()), ElementsAre(12.5, 3));
    EXPECT_EQ(metadata.GetOr<uint64_t>("ZkIdSetupIdMap/" + setups[1].GetObjectResourceId()), setups[1].GetId());

    // A map without a name is called after its place, here the second.
    EXPECT_EQ(maps[1].SitemapName, "SiteMap2");
    EXPECT_THAT(maps[1].SitemapSetupRefs, IsEmpty());
    EXPECT_NE(maps[1].SitemapAcceptanceImageId, 0u);
    // With isOverviewImage false the image is still stored as the acceptance image, and the
    // overview id stays 0.
    EXPECT_EQ(maps[1].SitemapOverviewImageId, 0u);
    EXPECT_EQ(maps[2].SitemapAcceptanceImageId, 0u);
}

TEST_F(Sitemaps, TheOnlyImageMapShowsEverySetupByName)
{
    // The name grows to 60001 characters with 30000 slashes. Metadata paths are split at slashes,
    // so a name like this could nest thousands of levels deep.
    std::string deep = "x";
    for (int level = 0; level < 30000; ++level)
        deep += "/x";
    AddSetup("C", {deep});
    Write("SiteMap.png", Encode(picture, "png"));
    // The first area has neither title nor coords and must do no harm. Of B's three numbers the
    // first two are the position.
    Write("SiteMap.htm", "<html><body><map>\n<area>\n<area title='B' coords='7, 8.5, 4'>\n<area title='" + deep +
                             "' coords='1,1'>\n</map></body></html>");
    ASSERT_OK(Pack());
    // A has no area, yet the map refers to it too.
    EXPECT_EQ(Maps().at(0).SitemapSetupRefs.size(), 3u);
    const PropertyContainer metadata = ImageOf(Maps()[0]).GetMetadata();
    EXPECT_THAT(metadata.GetOr<Position>("Setup2dPoses/B"), ElementsAre(7, 8.5));
    EXPECT_EQ(metadata.GetOr<uint64_t>("ZkIdSetupIdMap/B"), setups[1].GetId());

    Write("SiteMap.htm", "<html><body><map><area title='B' coords='7'/></map></body></html>");
    // A single number is no position, and the error leaves Pack as an exception, not as a Status.
    EXPECT_THROW(Pack().IgnoreFailure(), std::out_of_range);
}

TEST_F(Sitemaps, AreasBecomeHyperlinks)
{
    // A hyperlink left in the picture's own metadata must not reach the packed image, as the last
    // check shows.
    picture.GetMetadata().Set("Hyperlink0/0", std::array{99, 99});
    Write("SiteMap.png", Encode(picture, "png"));
    // Nowhere names no map, and the link to Campus has no triangles, so neither gives a record.
    // Hall is defined after the area that refers to it.
    Write("SitesInfo.xml", "<maps><map name='Campus'><area href='Nowhere'/><area href='Hall'>"
                           "<triangle><vertex/><vertex x='10.7'/><vertex y='-10'/></triangle>"
                           "<triangle><vertex x='10'/><vertex x='10' y='-10'/><vertex x='0' y='-10'/></triangle>"
                           "</area></map><map><area href='Campus'/></map><map name='Hall'/></maps>");
    ASSERT_OK(Pack());
    std::vector<SitemapHyperlinkRec> links;
    ASSERT_OK(Sitemap::GetSitemapHyperlinks(project, links));
    ASSERT_EQ(links.size(), 1u);
    // Missing coordinates count as 0 and 10.7 is cut to 10. The six corners share four vertices,
    // numbered as they first appear: (0,0), (10,0), (0,-10), (10,-10). The second triangle thus
    // becomes 1, 3, 2. The id is compared with itself, as its value does not matter.
    EXPECT_EQ(links[0], (SitemapHyperlinkRec{links[0].SitemapHyperlinkId,
                                             Maps()[0].SitemapId,
                                             Maps()[2].SitemapId,
                                             {{0, 0}, {10, 0}, {0, -10}, {10, -10}},
                                             {0, 1, 2, 1, 3, 2},
                                             {0.9f, 0.5f, 0.1f}}));
    EXPECT_FALSE(ImageOf(Maps()[0]).GetMetadata().Has("Hyperlink0"));
}

TEST_F(Sitemaps, AnImageOutsideTheFolderIsLeftOutAndADamagedOneEndsTheJob)
{
    // The picture itself is sound, so only its place can keep it out; the map is still made.
    WriteFile(outside / "plan.png", Encode(picture, "png"));
    Write("SitesInfo.xml", "<maps><map><img src='../outside/plan.png'/></map></maps>");
    ASSERT_OK(Pack());
    EXPECT_EQ(Maps().at(0).SitemapAcceptanceImageId, 0u);

    Write("SitesInfo.xml", "<maps><map/></maps>");
    // A map without an img can take SiteMap.png, so these bytes are read as its picture.
    Write("SiteMap.png", std::string(100, 'x'));
    EXPECT_FALSE(Pack().IsOk());
    EXPECT_THAT(printed, testing::EndsWith("status = 0\n"));

    // The content decides here, not the extension: the file is called png but holds JPEG XR.
    Write("SiteMap.png", Encode(picture, "jxr"));
    EXPECT_FAILS_WITH(Pack(), "A picture in a viewer folder cannot be JPEG XR.");
}

} // namespace
