/*
 * Follows tags from the package metadata into GeoTags.xml, SceneGeoTags.xml and the SharedData
 * folder. WriteTags describes the tags, WriteBlob supplies the attachments, and Convert then turns
 * both into the output that is checked. A tag that names an attachment needs its blob in place
 * before the conversion, unless the tag itself is left out.
 */
#include "PackageTest.h"

namespace Tav::Brevo480Vistrel {
namespace {

// Builds packages whose setup "Hall" holds the given tags. The defaults of Tag let a test state
// just the fields it is about.
class Geotags : public PackageTest
{
protected:
    struct Tag
    {
        const char* id = "t";
        const char* name = "Tag";
        const char* filename = "";
        const char* description = "";
        // Text that is put between the brackets of a JSON array, such as "3, 4, 0". Null means the
        // tag has no position.
        const char* position = nullptr;
        int type = 1;
    };

    /// The tags go to a setup at (10, 20, 1) that is turned a quarter anticlockwise. A second setup has none.
    void WriteTags(std::initializer_list<Tag> tags)
    {
        // A deleted tag always comes first. It has no other fields, so it must be skipped before
        // they are read, and it lets every real tag begin with a comma.
        std::string objects = R"({"deleted": true})";
        for (const Tag& tag : tags)
        {
            objects += FormatText(R"(, {"id": "%s", "name": "%s", "filename": "%s", "description": "%s", "mimeType": "",
                                        "hasPosition": %s, "position": [%s], "tagType": %d})",
                                  tag.id, tag.name, tag.filename, tag.description, tag.position ? "true" : "false",
                                  tag.position ? tag.position : "", tag.type);
        }
        // Each inner list is a column of the matrix: the x axis goes to (0, 1, 0), the y axis to
        // (-1, 0, 0), and the last list is the shift.
        WriteSetups(R"({"id": "b", "cubefaces": {}}, {"id": "a", "name": "Hall", "cubefaces": {},
                        "mapPosition": [[0,1,0,0], [-1,0,0,0], [0,0,1,0], [10,20,1,1]], "tags": [)" +
                    objects + "]}");
    }

    // The content is the id, so a copied file shows which blob it came from.
    void WriteBlob(const char* id) { WriteFile(m_package / "objects/tags" / id / "blob", id); }
};

TEST_F(Geotags, CarriesTagsIntoTheMapsFrame)
{
    // The second tag is dropped for its name, and its attachment is never missed although no blob
    // exists. The third differs from that name by case and stays.
    WriteTags({{"7f3a", "Valve", "photo.jpg", "Drips", "3, 4, 0"},
               {"m", "MeasurementDistance", "missing.txt", "", "0, 0, 0"},
               {.name = "measurementdistance", .type = 6}});
    WriteBlob("7f3a");
    ASSERT_OK(Convert());

    // "-" stands for an attribute that is absent.
    EXPECT_THAT(Rows(Element("GeoTags.xml"), "GeoTag", {"Tag"}), ElementsAre("Valve", "-"));
    const std::vector<ObXmlNodePtr> tags = Element("GeoTags.xml")->getChildren("GeoTag");
    EXPECT_EQ(tags.at(0)->getChildText("Label"), "Drips");
    EXPECT_EQ(tags.at(0)->getChildren().back()->getText(), "7f3aphoto.jpg");
    EXPECT_EQ(ReadFile(m_target / "SharedData/7f3aphoto.jpg"), "7f3a");
    // The point (3, 4, 0) is turned to (-4, 3, 0) and then shifted by (10, 20, 1), which gives (6,
    // 23, 1).
    const ObXmlNodePtr center = Element("GeoTags.xml", {"GeoTag", "Volume", "Center"});
    EXPECT_EQ(center->getChildText("X") + " " + center->getChildText("Y") + " " + center->getChildText("Z"),
              "6.000000 23.000000 1.000000");
    // Without a description, the label falls back to the name.
    EXPECT_EQ(tags.at(1)->getChildText("Label"), "measurementdistance");
    EXPECT_EQ(tags.at(1)->getChildren().size(), 3u);

    EXPECT_THAT(Rows(Element("SceneGeoTags.xml"), "Scene", {"Name"}), ElementsAre("Hall"));
    // Just the tag with a position is listed. Its distance is measured from the setup: the root of
    // 3 * 3 + 4 * 4 is 5.
    EXPECT_THAT(Rows(Element("SceneGeoTags.xml", {"Scene"}), "Geotag", {"Name", "Tag", "Distance"}),
                ElementsAre("-|Valve|5.000000"));
}

TEST_F(Geotags, WritesOnlyTheFilesThatHaveContent)
{
    WriteTags({{.position = "0, 0, 0", .type = 6}});
    ASSERT_OK(Convert());
    EXPECT_THAT(Listing(m_target), ElementsAre("Hall", "SWLocation.xml", "SitesInfo.xml", "b", "sitemap.png"));

    // A tag without a position is enough for GeoTags.xml but not for SceneGeoTags.xml.
    WriteTags({Tag{}});
    ASSERT_OK(Convert());
    EXPECT_THAT(Listing(m_target),
                ElementsAre("GeoTags.xml", "Hall", "SWLocation.xml", "SitesInfo.xml", "b", "sitemap.png"));
}

TEST_F(Geotags, NamesAttachmentsPlainly)
{
    // A file name of up to 22 characters gets the id put in front, while one of 23 stands alone.
    // Id and name are cleaned separately, so ".." and ".." become "__".
    WriteTags({{"t", "", "twenty-two-letters.jpg"},
               {"t", "", "twenty-three-letter.jpg"},
               {"t", "", "../../../somewhere/else.txt"},
               {"..", "", ".."},
               {"../x", "", R"(a\\b)"}});
    // The blobs are looked up under the cleaned ids: ".." is found in "_" and "../x" in ".._x".
    for (const char* id : {"t", "_", ".._x"})
        WriteBlob(id);
    ASSERT_OK(Convert());
    EXPECT_THAT(Listing(m_target / "SharedData"), ElementsAre(".._.._.._somewhere_else.txt", ".._xa_b", "__",
                                                              "ttwenty-two-letters.jpg", "twenty-three-letter.jpg"));
}

TEST_F(Geotags, ThrowsRatherThanLoseAnAttachment)
{
    WriteTags({{"t", "", "a.txt"}});
    EXPECT_THROW(Convert().IgnoreFailure(), fs::filesystem_error);

    WriteBlob("t");
    // Both attachments would be called "ta.txt", and the second must not replace the first.
    WriteTags({{"t", "", "a.txt"}, {"t", "", "a.txt"}});
    EXPECT_THROW(Convert().IgnoreFailure(), fs::filesystem_error);
}

} // namespace
} // namespace Tav::Brevo480Vistrel
