/*
 * Checks how sitemaps are turned into SitesInfo.xml: their order, the picture each one shows,
 * where scans lie on it, and the areas that link one map to another. Tests store pictures with
 * AddImage, refer to them by id in sitemap records, run Extract, and read the XML as nodes through
 * Maps or as text. Positions and link corners travel as metadata inside the picture, so they must
 * be set on the shared image before it is encoded.
 */
#include "ExtractionTest.h"

#include <Images/Pictures.h>
#include <ObXml/ObXmlDocument.h>

#include <opencv2/imgcodecs.hpp>

#include <cmath>

namespace {

using namespace Tav;
using namespace Tav::ProjHier;
using namespace Testing;
using testing::HasSubstr;

// Adds to the extraction fixture what sitemap tests need: a way to store pictures, a reader for
// the written maps, and a picture to carry metadata.
class Sitemaps : public ExtractionTest
{
protected:
    // Returns the id by which a sitemap record refers to the picture. The bytes may be junk, which
    // tests use for pictures that do not decode.
    uint64_t AddImage(const std::string& bytes)
    {
        return builder.AddAsset({.AssetName = "map", .AssetType = "Image"}, bytes);
    }

    // Parses the file anew on each call and gives the maps in file order, so it is meant for use
    // after Extract.
    std::vector<ObXmlNodePtr> Maps() const
    {
        return loadObXmlDocument(root / "SitesInfo.xml")->getRootNode()->getChildren("map");
    }

    Matrix image = MakePicture(8, 4);
};

TEST_F(Sitemaps, BeginWithTheFirstMaster)
{
    for (const char* name : {"A", "Master B", "C", "Master D"})
    {
        SitemapRec sitemap{.SitemapName = name};
        // The first letter of the name decides, so Master B and Master D are masters.
        sitemap.SitemapMetadata.Set("IsMaster", *name == 'M');
        AddSitemap(builder, sitemap, {});
    }
    ASSERT_OK(Extract());

    std::string names;
    for (const ObXmlNodePtr& map : Maps())
        names += map->getAttribute("name") + ", ";
    // Only the first master moves to the front. The rest keep the order in which they were added,
    // and the second master stays last.
    EXPECT_EQ(names, "Master B, A, C, Master D, ");
}

TEST_F(Sitemaps, TakeTheOverviewImageOrElseTheAcceptanceImage)
{
    image.GetMetadata().Set("ImageType", "jxr");
    const uint64_t picture = AddImage(Encode(image, "jxr")),
                   junk = AddImage("no picture, though long enough to be one");
    // A has both pictures, and its unreadable acceptance image must not matter. B has only an
    // acceptance image, and C only an overview image that does not decode.
    AddSitemap(builder, {.SitemapName = "A", .SitemapAcceptanceImageId = junk, .SitemapOverviewImageId = picture}, {});
    AddSitemap(builder, {.SitemapName = "B", .SitemapAcceptanceImageId = picture}, {});
    AddSitemap(builder, {.SitemapName = "C", .SitemapOverviewImageId = junk}, {});
    ASSERT_OK(Extract());

    std::string found;
    for (const ObXmlNodePtr& map : Maps())
    {
        const std::filesystem::path source = root / map->getChild("img")->getAttribute("src");
        // The check for the file comes first because a missing one would give an empty image
        // without a pixel to read. Index 2 is red in OpenCV's order.
        const bool isRed = exists(source) && cv::imread(source).at<cv::Vec3b>(0, 0)[2] > 150;
        found += map->getChild("img")->getAttribute("isOverviewImage") + (isRed ? " red, " : " none, ");
    }
    // C still counts as having an overview image: the attribute follows the id in the record, not
    // whether the picture could be read.
    EXPECT_EQ(found, "true red, false red, true none, ");
    EXPECT_THAT(printed, testing::EndsWith("Getting Setups\nasset with mOverviewImageId = 0 not found\n"));
}

TEST_F(Sitemaps, PlaceScansByNameOrElseByResourceId)
{
    // Both setups are turned by the same unit quaternion, 0.6² + 0.8² = 1, and only the first says
    // that its panoramas are in its own frame. That flag alone makes their rotation_angle differ
    // below.
    PropertyContainer inOwnFrame;
    inOwnFrame.Set("PanosAreInSetupFrame", true);
    const ProjHier::Setup named = builder.AddSetup("Named", {{}, {0, 0, 0.6, 0.8}}, inOwnFrame);
    const ProjHier::Setup keyed = builder.AddSetup("Keyed", {{}, {0, 0, 0.6, 0.8}});
    // Named has an entry under its name and one under its id, and the 12.5 and 3 of the name must
    // win over the 9 and 9. Keyed can be found only by id, and Lost not at all.
    image.GetMetadata().Set("Setup2dPoses/Named", std::array{12.5, 3.0});
    image.GetMetadata().Set("Setup2dPoses/" + named.GetObjectResourceId(), std::array{9.0, 9.0});
    image.GetMetadata().Set("Setup2dPoses/" + keyed.GetObjectResourceId(), std::array{1.0, -2.0});
    AddSitemap(builder, {.SitemapName = "A", .SitemapOverviewImageId = AddImage(Encode(image, "png"))},
               {named, keyed, builder.AddSetup("Lost")});
    AddSitemap(builder, {.SitemapName = "B"}, {named});
    ASSERT_OK(Extract());

    const std::string id = "<scan id='[-0-9a-f]{36}'";
    // The ids differ from run to run, so the pattern fixes only their 36 characters. The third
    // scan, Lost, is still listed, but without coordinates.
    EXPECT_THAT(Xml("SitesInfo.xml"),
                testing::ContainsRegex(id + " x='12.500' y='3.000' size='8'></>" + id +
                                       " x='1.000' y='-2.000' size='8'></>" + id + "></></><map"));
    const std::string firstId = Maps()[0]->getChild("scan")->getAttribute("id");
    // One setup gets a separate id on each map, and its CubeMapMeta.xml carries the one from the
    // first map.
    EXPECT_NE(Maps()[1]->getChild("scan")->getAttribute("id"), firstId);
    EXPECT_THAT(Xml("Named/CubeMapMeta.xml"), HasSubstr("Uid>" + firstId + "<"));

    // Only faces in the setup's own frame are left for the viewer to turn.
    EXPECT_THAT(Xml("SWLocation.xml"), testing::AllOf(HasSubstr("dir='Named' rotation_angle='0.800000'"),
                                                      HasSubstr("dir='Keyed' rotation_angle='1.000000'")));
}

TEST_F(Sitemaps, TakeVerticesFromTheImageOrElseFromTheFence)
{
    // Moves corner 0 of link 1. The number counts the links that leave this sitemap, from 0, so it
    // means Site's link to Hall although that is the third in the array.
    image.GetMetadata().Set("Hyperlink1/0", std::array{100, 200});
    const uint64_t hall = AddSitemap(builder, {.SitemapName = "Hall"}, {});
    const uint64_t site =
        AddSitemap(builder, {.SitemapName = "Site", .SitemapOverviewImageId = AddImage(Encode(image, "png"))}, {});
    // The last link has a sound triangle, two with a corner that is nowhere, and an index too many.
    SitemapHyperlinkRec links[] = {
        {0, hall, site, {{0, 0}}, {0}},
        {0, site, site, {{0, 0}}, {0}},
        {0, site, hall, {{1, 2}, {3.6f, -4}, {5, 6}, {NAN, 0}}, {2, 0, 1, 0, 1, 3, 0, 1, 4, 0}}};
    for (SitemapHyperlinkRec& link : links)
        ASSERT_OK(Sitemap::AddSitemapHyperlink(builder.GetProject(), link));
    ASSERT_OK(Extract());

    // The sound triangle is 2, 0, 1. Corner 2 is (5, 6), corner 0 is replaced by the image's (100,
    // 200), and corner 1 is rounded from (3.6, -4) to (4, -4). Site's link to itself has a single
    // index, too few for a triangle, and becomes an empty area.
    EXPECT_THAT(Xml("SitesInfo.xml"),
                testing::EndsWith("'true'></><area href='Site'></><area href='Hall'><triangle><vertex x='5' y='6'></>"
                                  "<vertex x='100' y='200'></><vertex x='4' y='-4'></></></></></>"));
}

} // namespace
