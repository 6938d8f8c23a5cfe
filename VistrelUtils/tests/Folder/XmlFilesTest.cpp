/*
 * Writes each kind of XML file into a temporary folder and compares what is read back with the
 * exact text expected. The expected texts show closing tags as "</>", the form in which
 * ReadXmlText gives them. Some writers take the full path of their file, others take a folder and
 * add a fixed name themselves, which the last test relies on when it makes them fail.
 */
#include "OpxVistrelAdaptor/Folder/CubemapLodXml.h"
#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"
#include "OpxVistrelAdaptor/Folder/GeotagsXml.h"
#include "OpxVistrelAdaptor/Folder/SWLocationXml.h"
#include "OpxVistrelAdaptor/Folder/SceneGeotagsXml.h"
#include "OpxVistrelAdaptor/Folder/SitesInfoXml.h"

#include <ObXml/ObXmlDocument.h>
#include <Support/Files.h>
#include <Support/StatusChecks.h>
#include <Support/XmlText.h>

#include <gmock/gmock.h>

namespace {

using namespace Tav::VistrelAdaptorUtils;
using testing::HasSubstr;
using Testing::ReadXmlText;

// Gives each test a temporary folder of its own to write into.
class XmlFiles : public testing::Test
{
protected:
    Testing::TempFolder folder;
};

TEST_F(XmlFiles, CubemapLodListsFourLevelsOfEveryLayer)
{
    // The file follows its own order of layers, not the one given here. An entry for scanintensity
    // also yields the intensityhue levels, with the same sizes.
    ASSERT_OK(WriteCubemapLodFile(folder / "lod.xml", {{"scanintensity", 3000}, {"ir", 800}, {"camera", 5120}}));

    std::string levels;
    for (const auto& level : loadObXmlDocument(folder / "lod.xml")->getRootNode()->getChildren()[0]->getChildren())
        levels += level->getName() + ' ' + level->getAttribute("level") + ' ' + level->getChildText("ox:Top") + ", ";
    // Level 0 has the true face size and the others come from the fixed ladder: 3000 falls into
    // the level of 2048, so its copies are 1024, 512 and 256.
    EXPECT_EQ(levels, "ox:Cube 3 Img_4_1024.JPG, ox:Cube 2 Img_4_2048.JPG, ox:Cube 1 Img_4_4096.JPG, "
                      "ox:Cube 0 Img_4_5120.JPG, "
                      "ox:ir 3 ir_4_128.png, ox:ir 2 ir_4_256.png, ox:ir 1 ir_4_512.png, ox:ir 0 ir_4_800.png, "
                      "ox:scanintensity 3 scanintensity_4_256.JPG, ox:scanintensity 2 scanintensity_4_512.JPG, "
                      "ox:scanintensity 1 scanintensity_4_1024.JPG, ox:scanintensity 0 scanintensity_4_3000.JPG, "
                      "ox:intensityhue 3 intensityhue_4_256.jpg, ox:intensityhue 2 intensityhue_4_512.jpg, "
                      "ox:intensityhue 1 intensityhue_4_1024.jpg, ox:intensityhue 0 intensityhue_4_3000.jpg, ");

    const std::string text = ReadXmlText(folder / "lod.xml");
    EXPECT_THAT(text, testing::StartsWith("<ox:Dataset xmlns:ox='http://opxtools.example/ox'><ox:Cubemaps2>"));
    // The face number in a file name stands for a side, from 0 for left to 5 for bottom. The depth
    // files stay at 1024 whatever the image size.
    EXPECT_THAT(text, HasSubstr("<ox:Cube level='0' resolution='5120'><ox:Left>Img_0_5120.JPG</>"
                                "<ox:Front>Img_1_5120.JPG</><ox:Right>Img_2_5120.JPG</><ox:Back>Img_3_5120.JPG</>"
                                "<ox:Top>Img_4_5120.JPG</><ox:Bottom>Img_5_5120.JPG</><ox:DepthLeft>Pnt_0_1024.DAT</>"
                                "<ox:DepthFront>Pnt_1_1024.DAT</><ox:DepthRight>Pnt_2_1024.DAT</>"
                                "<ox:DepthBack>Pnt_3_1024.DAT</><ox:DepthTop>Pnt_4_1024.DAT</>"
                                "<ox:DepthBottom>Pnt_5_1024.DAT</></>"));
    // The level closes right after its bottom face, so layers other than the cube carry no depth
    // files.
    EXPECT_THAT(text, HasSubstr("<ox:Bottom>ir_5_800.png</></>"));
}

TEST_F(XmlFiles, SWLocationHoldsQuaternions)
{
    // The name has a character that a folder cannot have, so that name and dir differ in the
    // output.
    const FolderSetup setups[] = {{"Süd/1", "Süd_1", {{1.5, -2, 0.25}, {0.1, 0.2, 0.3, 0.9}}}};
    ASSERT_OK(WriteSWLocationFile(folder.Path(), setups));
    // The quaternion is written unconverted: x, y and z go into rotation_axis and w, here 0.9,
    // into rotation_angle, although the unit beside it says rad. A reader has to take the four as
    // a quaternion.
    EXPECT_EQ(ReadXmlText(folder / "SWLocation.xml"),
              "<Registration><ScanWorld name='Süd/1' dir='Süd_1' rotation_angle='0.900000' rotation_angle_unit='rad' "
              "rotation_axis='0.100000, 0.200000, 0.300000' translation='(1.500000, -2.000000, 0.250000)' "
              "tran_unit='m'></></>");
}

TEST_F(XmlFiles, SitesInfoLeavesOutWhatIsUnknown)
{
    const SiteMapArea::Triangle triangle{{{0, 1}, {-2, 3}, {4, 5}}};
    // The second area and the scan s2 lack their optional parts. They are still written, but
    // without href, position or size.
    const SiteMap maps[] = {{"Site", "a.png", true, {{"Hall", {triangle}}, {}}, {{"s1", {{12.5, 3}}}, {"s2"}}},
                            {"Hall", "b.png"}};
    ASSERT_OK(WriteSitesInfoFile(folder.Path(), maps, 3));
    EXPECT_EQ(ReadXmlText(folder / "SitesInfo.xml"),
              "<maps><map name='Site'><img src='a.png' isOverviewImage='true'></><area href='Hall'><triangle>"
              "<vertex x='0' y='1'></><vertex x='-2' y='3'></><vertex x='4' y='5'></></></><area></>"
              "<scan id='s1' x='12.500' y='3.000' size='8'></><scan id='s2'></></>"
              "<map name='Hall'><img src='b.png' isOverviewImage='false'></></></>");
}

TEST_F(XmlFiles, GeotagsHaveTwoLayouts)
{
    // "Valve" has a category that is given but empty, which is written as an empty element. What
    // "Bare" leaves unset is left out altogether.
    const GeotagEntry geotags[] = {{"Valve", "", "Shut", "V1", "v.jpg", {{1, -2, 3}}}, {"Bare"}};
    const std::string origin = "<X>0.000000</><Y>0.000000</><Z>0.000000</>";
    const std::string head =
        "<Geotags><UCS><Rotation><UVW>" + origin + "</><Scale>1.000000</></><Translation>" + origin + "</></>";
    const std::string texts = "<Name>Valve</><Category></><Label>Shut</>";
    const std::string volume =
        "<Volume><Type>Sphere</><Center><X>1.000000</><Y>-2.000000</><Z>3.000000</></><Diameter>0.500000</></>";
    const std::string tail = "</><GeoTag><Name>Bare</></></>";

    // Both layouts go to the same path, so the second write replaces the first. Here the tag is an
    // element and the link comes before the volume; in the package layout the tag is an attribute
    // and the link comes last.
    ASSERT_OK(WriteGeotagsFile(folder.Path(), geotags, GeotagLayout::Project));
    EXPECT_EQ(ReadXmlText(folder / "GeoTags.xml"),
              head + "<GeoTag>" + texts + "<Tag>V1</><Link>v.jpg</>" + volume + tail);
    ASSERT_OK(WriteGeotagsFile(folder.Path(), geotags, GeotagLayout::Package));
    EXPECT_EQ(ReadXmlText(folder / "GeoTags.xml"),
              head + "<GeoTag Tag='V1'>" + texts + volume + "<Link>v.jpg</>" + tail);

    // The second geotag is blank and still gets its element, without attributes.
    const Scene scenes[] = {{"Scan 1", {{"Valve", "V1", 2.5}, {}}}};
    ASSERT_OK(WriteSceneGeotagsFile(folder.Path(), scenes));
    EXPECT_EQ(ReadXmlText(folder / "SceneGeoTags.xml"),
              "<Scene_Geotags><MappingInfo><MaxScanRadius>200</><MinContained>32</></><Scene Name='Scan 1'>"
              "<Geotag Name='Valve' Tag='V1' Distance='2.500000'></><Geotag></></></>");
}

TEST_F(XmlFiles, ThatCannotBeWrittenFailByName)
{
    // The folder is never created, so opening a file in it has to fail.
    const std::filesystem::path none = folder / "none";
    const FolderSetup setups[1] = {};
    // All six writers run while this table is built, before the first status is checked.
    const std::pair<Tav::Status, const char*> cases[] = {
        {WriteCubemapLodFile(none / "CubeMapLod.xml", {}), "CubeMapLod.xml"},
        {WriteCubemapMetaFile(none / "CubeMapMeta.xml", {}, setups, 0), "CubeMapMeta.xml"},
        {WriteSWLocationFile(none, {}), "SWLocation.xml"},
        {WriteSitesInfoFile(none, {}, 0), "SitesInfo.xml"},
        {WriteGeotagsFile(none, {}, GeotagLayout::Project), "GeoTags.xml"},
        {WriteSceneGeotagsFile(none, {}), "SceneGeoTags.xml"},
    };
    for (const auto& [status, name] : cases)
        EXPECT_FAILS_WITH(status, "Failed to write " + (none / name).string());
    // The parent is missing too, and it is not created along the way.
    EXPECT_FAILS_WITH(CreateSharedDataFolder(none), "Failed to create folder for geotag assets");
}

} // namespace
