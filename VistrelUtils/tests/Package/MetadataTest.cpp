/*
 * Checks what becomes of metadata.json and sitemap.json when a package is converted, both in the
 * XML written and in how bad input is refused. The tests write these files into the fixture's
 * package, convert it, and read the result back by element and attribute. Bad input ends in one of
 * two ways, a failed status with a message or a Poco exception, and the tests pin down which.
 * Files stay in the package between conversions, so a test that turns to the site map first puts
 * sound metadata back.
 */
#include "PackageTest.h"

#include <Poco/Exception.h>

namespace Tav::Brevo480Vistrel {
namespace {

using Metadata = PackageTest;

// Setups come out sorted by id, the first of two with the same id wins, and a setup with an empty
// name gets its id as folder name.
TEST_F(Metadata, PlacesAndDescribesTheSetupsInIdOrder)
{
    WriteSetups(R"(
        {"id": "b", "name": "Küche", "createdTime": 1700000000, "scannerSerialNumber": 4711, "deleted": true,
         "cubefaces": {"range": {"width": "512", "bufferType": 5}, "intensity": null, "other": {"width": []}},
         "mapPosition": [[0, -1, 0, 0], [1, 0, 0, 0], [0, 0, 1, 0], [-12.5, 3, 0.25, 1]]},
        {"id": "a", "name": "", "cubefaces": {}},
        {"id": "b", "name": "Dropped", "cubefaces": {}})");
    WriteFile(m_package / "sitemap.json",
              R"({"projection_matrix": [[0.01, 0], [0, -0.01], [0, 0], [0.5, 0.5], [9]], "size": [1000, 800]})");
    ASSERT_OK(Convert());

    EXPECT_THAT(Rows(Element("SitesInfo.xml"), "map", {"name"}), ElementsAre("Job"));
    const ObXmlNodePtr map = Element("SitesInfo.xml", {"map"});
    EXPECT_THAT(Rows(map, "img", {"src", "isOverviewImage"}), ElementsAre("sitemap.png|true"));
    // A pixel is the projected position times the map size. For b, x is (-12.5 * 0.01 + 0.5) *
    // 1000 = 375 and y is (3 * -0.01 + 0.5) * 800 = 376. Setup a has no mapPosition and is taken
    // to be at the origin, which projects to 0.5 of each side.
    EXPECT_THAT(Rows(map, "scan", {"id", "x", "y", "size"}), ElementsAre("a|500|400|8", "b|375|376|8"));
    // Axis and angle hold the parts of a quaternion: no rotation gives 0, 0, 0 and 1, while the
    // quarter turn of b about z gives -0.707107 and 0.707107, from half the angle.
    EXPECT_THAT(Rows(Element("SWLocation.xml"), "ScanWorld", {"dir", "translation", "rotation_axis", "rotation_angle"}),
                ElementsAre("a|(0.000000, 0.000000, 0.000000)|0.000000, 0.000000, 0.000000|1.000000",
                            "Küche|(-12.500000, 3.000000, 0.250000)|0.000000, 0.000000, -0.707107|0.707107"));

    const auto text = [&](std::initializer_list<const char*> names) {
        return Element("Küche/CubeMapMeta.xml", names)->getText();
    };
    EXPECT_EQ(text({"Opxtav:ScanMeta", "Opxtav:databaseName"}), "Job");
    EXPECT_EQ(text({"Opxtav:ScanMeta", "Opxtav:scannerId"}), "4711");
    // 1700000000 is 14 November 2023, 22:13:20 UTC, which is already the 15th in time zones two or
    // more hours ahead.
    EXPECT_THAT(text({"Opxtav:ScanMeta", "Opxtav:scanDate"}), testing::MatchesRegex("11/1[45]/2023, .*"));
    EXPECT_EQ(text({"Opxtav:CoordinateSystem", "Opxtav:tiltMatrix"}), "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1");
    EXPECT_THAT(text({"Opxtav:CoordinateSystem", "Opxtav:mapPosition"}),
                testing::EndsWith("\n    0     0     1     0\n-12.5     3  0.25     1"));
    EXPECT_EQ(text({"Opxtav:PanoramaMeta", "Opxtav:hasPointData"}), "FALSE");
    EXPECT_EQ(text({"Opxtav:rangeMeta", "Opxtav:width"}), "512");
    EXPECT_FALSE(Element("Küche/CubeMapMeta.xml")->getChild("Opxtav:validityMeta"));
    EXPECT_THAT(Rows(Element("a/CubeMapMeta.xml", {"Opxtav:Neighbors"}), "Opxtav:Neighbor", {"URL", "X"}),
                ElementsAre("../Küche/Vistrel.xml|-12.500000"));
}

TEST_F(Metadata, TakesARootWithCubefacesForTheOnlySetup)
{
    // The job beside the cubefaces is ignored, so the map has an empty name. The root has no id or
    // name either, and its scan gets a name in the form of a UUID.
    WriteFile(m_package / "metadata.json", R"({"cubefaces": {}, "job": {"name": "Unused", "type": 1}})");
    ASSERT_OK(Convert());
    EXPECT_THAT(Rows(Element("SitesInfo.xml"), "map", {"name"}), ElementsAre(""));
    EXPECT_THAT(Rows(Element("SWLocation.xml"), "ScanWorld", {"name"}),
                ElementsAre(testing::MatchesRegex("[0-9a-f-]{36}")));
}

TEST_F(Metadata, RoundsMapPositionsAndKeepsAbsurdOnesInRange)
{
    // Halves round away from zero, -0.2 gives 0 without a minus sign, and values beyond the range
    // of int32_t stop at its ends.
    const std::pair<const char*, const char*> cases[] = {{"2.5, -2.5, 0, 1", "3|-3"},
                                                         {"-0.2, 0, 0, 1", "0|0"},
                                                         {"1e300, -1e300, 0, 1", "2147483647|-2147483648"},
                                                         {"1e308, 0, -1e308, 1e308", "2147483647|0"}};
    WriteFile(m_package / "sitemap.json", R"({"size": [1, 1]})");
    for (const auto& [position, pixel] : cases)
    {
        WriteSetups(FormatText(
            R"({"id": "a", "cubefaces": {}, "mapPosition": [[0,0,0,0], [0,0,0,0], [0,0,0,0], [%s]]})", position));
        ASSERT_OK(Convert());
        EXPECT_THAT(Rows(Element("SitesInfo.xml", {"map"}), "scan", {"x", "y"}), ElementsAre(pixel));
    }
}

TEST_F(Metadata, ReportsMalformedMatrices)
{
    // A number in place of the matrix is an invalid array, whereas three rows, or five entries in
    // one row, are a wrong size. Rows that are not arrays throw instead, as ThrowsOnTheWrongShape
    // shows.
    const std::pair<const char*, const char*> cases[] = {
        {R"("mapPosition": 7)", "Invalid array"},
        {R"("tiltMatrix": [[1,0,0,0], [0,1,0,0], [0,0,1,0]])", "Wrong array size"},
        {R"("mapPosition": [[1,0,0,0], [0,1,0,0], [0,0,1,0,0], [0,0,0,1]])", "Wrong array size"}};
    for (const auto& [member, message] : cases)
    {
        WriteSetups(FormatText(R"({"cubefaces": {}, %s})", member));
        EXPECT_FAILS_WITH(Convert(), message);
    }
    // Without sound metadata the last malformed setup would still fail with the same message, and
    // the site map would go untested.
    WriteSetups("");
    WriteFile(m_package / "sitemap.json", R"({"projection_matrix": [[1, 2, 3]]})");
    EXPECT_FAILS_WITH(Convert(), "Wrong array size");
}

TEST_F(Metadata, ReportsWhatIsNotJson)
{
    // Nesting this deep would exhaust the stack of a parser that recurses without a limit.
    std::string deepObjects;
    for (int level = 0; level < 200000; ++level)
        deepObjects += R"({"a":)";
    const std::string texts[] = {"",
                                 R"({"job": )",
                                 "[1,]",
                                 "{} {}",
                                 "{",
                                 "[\"\xff\"]",
                                 deepObjects,
                                 std::string(1000000, '['),
                                 "[99999999999999999999999]"};
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text.substr(0, 30));
        WriteFile(m_package / "metadata.json", text);
        // From the second round on, sitemap.json still holds the previous broken text, so this
        // also requires that metadata.json is reported first.
        EXPECT_THAT(Convert().GetMessage(), testing::MatchesRegex(R"(Failed to parse json in metadata\.json\. .+)"));

        WriteSetups("");
        WriteFile(m_package / "sitemap.json", text);
        EXPECT_THROW(Convert().IgnoreFailure(), Poco::Exception);
    }
}

TEST_F(Metadata, ThrowsOnTheWrongShape)
{
    // Convert removes the target, and fs::is_empty throws on a missing path. The check therefore
    // asks for a folder that was created anew and holds nothing when the exception leaves.
    const auto expectThrow = [&](const std::string& text) {
        EXPECT_THROW(Convert().IgnoreFailure(), Poco::Exception) << text;
        EXPECT_TRUE(fs::is_empty(m_target));
    };
    for (const char* text : {"[]", "{}", R"({"job": {}, "setups": []})", R"({"job": {"type": -1}, "setups": []})",
                             R"({"job": {"type": 1}})", R"({"job": {"type": 1}, "setups": [3]})", R"({"cubefaces": 1})",
                             R"({"cubefaces": {"color": {"width": 1e10}}})"})
    {
        WriteFile(m_package / "metadata.json", text);
        expectThrow(text);
    }
    for (const char* member :
         {R"("name": null)", R"("createdTime": -1)", R"("deviceModificationTime": "soon")", R"("job": {})",
          R"("mapPosition": [1, 2, 3, 4])", R"("tags": {})", R"("tags": [null])", R"("tags": [{"name": "No id"}])",
          R"("tags": [{"id": "", "name": "", "tagType": 1, "mimeType": "", "filename": "", "description": "",
                       "hasPosition": true, "position": [1, 2]}])"})
    {
        WriteSetups(FormatText(R"({"cubefaces": {}, %s})", member));
        expectThrow(member);
    }
    // The remaining throws can then come only from the site map.
    WriteSetups("");
    for (const char* text : {"[]", R"({"projection_matrix": 1})", R"({"size": [1]})", R"({"size": [1, -1]})"})
    {
        WriteFile(m_package / "sitemap.json", text);
        expectThrow(text);
    }
}

} // namespace
} // namespace Tav::Brevo480Vistrel
