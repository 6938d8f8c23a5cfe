/*
 * Checks how geotags are written to GeoTags.xml and SceneGeoTags.xml and how their attachments are
 * named, converted and copied into SharedData. Attach and Refer name each geotag by a running
 * number, and Links uses that number to put the links back into the order of the calls.
 * ExpectAttachments relies on this order, so its list must follow the Attach calls one for one.
 * The XML exists only after Extract, so the readers come after it.
 */
#include "ExtractionTest.h"

#include <Images/Pictures.h>
#include <ObXml/ObXmlDocument.h>

namespace {

using namespace Tav;
using namespace Testing;
using testing::HasSubstr;
using testing::StartsWith;

class Geotags : public ExtractionTest
{
protected:
    /// A geotag with a new asset. Gives the asset's id.
    std::string Attach(const char* assetName, const char* linkRef, const std::string& content, const char* url = "",
                       uint8_t mimeType = 0)
    {
        PropertyContainer metadata = Texts({{"OriginalUrl", url}});
        if (mimeType != 0)
            metadata.Set("AssetSourceMimeType", mimeType);
        const uint64_t id =
            builder.AddAsset({.AssetName = assetName, .AssetType = "File", .AssetMetadata = metadata}, content);
        Refer(linkRef, id);
        return std::to_string(id);
    }

    void Refer(const char* linkRef, uint64_t assetId = 0)
    {
        // The name is the geotag's index, which Links turns back into a position. It must stay a
        // plain number.
        AddGeotag(builder, std::to_string(m_count++).c_str(), {}, Texts({{"LinkRef", linkRef}}), assetId);
    }

    /// In the order in which the geotags were added.
    std::vector<std::string> Links() const
    {
        std::vector<std::string> links(m_count);
        // The order in the XML does not matter, since the name gives the place; a number out of
        // range throws. A geotag without a Link element shows as none, which differs from an empty
        // link.
        for (const auto& geotag : loadObXmlDocument(root / "GeoTags.xml")->getRootNode()->getChildren("GeoTag"))
            links.at(std::stoi(geotag->getChildText("Name"))) = geotag->getChildText("Link", "none");
        return links;
    }

    /// Asserts that each geotag's link leads to a file of this name and content.
    void ExpectAttachments(const std::vector<std::pair<std::string, std::string>>& expected) const
    {
        const std::vector<std::string> links = Links();
        ASSERT_EQ(links.size(), expected.size());
        for (size_t i = 0; i < links.size(); ++i)
        {
            ASSERT_EQ(links[i], "../SharedData/" + expected[i].first);
            // Links are relative to a setup's folder, so they are followed from S. Only the start
            // is compared, so that a converted picture can be known by its first bytes.
            EXPECT_THAT(ReadFile(root / "S" / links[i]), StartsWith(expected[i].second)) << links[i];
        }
        // Equal counts mean that no surplus file was written and, as the links differ, that no two
        // attachments share one.
        EXPECT_EQ(FilesIn("SharedData").size(), expected.size());
    }

    // Gives every test a setup on a site map, without which the extraction fails, and the folder S
    // from which links are followed.
    const ProjHier::Setup setup = AddShownSetup("S", {{10, 0, 0}});

private:
    size_t m_count = 0;
};

TEST_F(Geotags, AreInUserCoordinatesAndToldApartByTheirTags)
{
    builder.AddUserCoordSystem("Site", {{10, 0, 0}, {0, 0, 0.6, 0.8}}, true);
    const PropertyContainer valve = Texts({{"Category", "Heating"}, {"Label", "Left"}, {"TagIndex", "A"}});
    // Relative to Site this is (1, 0, 2), and undoing the rotation gives (0.28, -0.96, 2).
    AddGeotag(builder, "Valve", {11, 0, 2}, valve, 0);
    AddGeotag(builder, "Pipe", {13, 4, 0}, valve, 0);
    // The third geotag with the same category, label and tag, so A becomes A(2) after A and A(1).
    // The setup is at (10, 0, 0), which makes the distance the root of 9 + 16, or 5.
    AddGeotag(builder, "Valve", {13, 4, 0}, valve, 0, {setup});
    AddGeotag(builder, "Bare", {10, 0, 1}, {}, 0, {setup});
    builder.AddSetup("Unplaced");
    ASSERT_OK(Extract());

    EXPECT_THAT(Xml("GeoTags.xml"),
                testing::AllOf(HasSubstr("<Name>Valve</><Category>Heating</><Label>Left</><Tag>A</><Volume>"
                                         "<Type>Sphere</><Center><X>0.280000</><Y>-0.960000</><Z>2.000000</>"),
                               HasSubstr("<Tag>A(1)</>"), HasSubstr("<Name>Bare</><Category></><Label></><Tag></>")));
    // Unplaced has no folder but is listed as a scene all the same. Bare has no tag, so its entry
    // has no Tag attribute.
    EXPECT_THAT(Xml("SceneGeoTags.xml"),
                testing::AllOf(HasSubstr("<Scene Name='S'><Geotag Name='Valve' Tag='A(2)' Distance='5.000000'></>"
                                         "<Geotag Name='Bare' Distance='1.000000'></></>"),
                               HasSubstr("<Scene Name='Unplaced'></>")));
    // No geotag has an attachment, so the folder is not even created.
    EXPECT_FALSE(exists(root / "SharedData"));
}

TEST_F(Geotags, NameTheirAttachmentsAndConvertPictures)
{
    const std::string jxr = Encode(MakePicture(8, 4), "jxr");
    // The link is preferred to the URL for the name, and the URL to the asset's name.
    Attach("A", R"(C:\docs\plan.pdf)", "1", "http://host/other.pdf");
    Attach("B", "", "2", "http://host/manual.pdf");
    // Without an extension the MIME type number supplies one: 5 gives .txt, 6 .mp4 and 2 .html,
    // while 9 gives none.
    Attach("notes", "", "3", "", 5);
    Attach("clip", "", "4", "", 6);
    Attach("C", "docs/page", "5", "http://host/x.html", 2);
    Attach("raw", "", "6", "", 9);
    // The same JPEG XR bytes are stored under three names. They stay as they are for scan.PNG,
    // become JPEG for scan.jpeg, and become PNG, with the extension added, for picture.
    Attach("scan.PNG", "", jxr);
    Attach("scan.jpeg", "", jxr);
    Attach("picture", "", jxr);
    ASSERT_OK(Extract());

    ExpectAttachments({{"plan.pdf", "1"},
                       {"manual.pdf", "2"},
                       {"notes.txt", "3"},
                       {"clip.mp4", "4"},
                       {"page.html", "5"},
                       {"raw", "6"},
                       {"scan.PNG", jxr},
                       {"scan.jpeg", "\xFF\xD8"},
                       {"picture.png", "\x89PNG"}});
    const std::string announced = "assetPath Name is " + (root / "SharedData").string();
    // manual.pdf has no LinkPath line before it because its geotag has no link text.
    EXPECT_THAT(printed, HasSubstr("LinkPath is C:\\docs\\plan.pdf\nFile Name is plan.pdf\n" + announced +
                                   "/plan.pdf\n" + announced + "/manual.pdf\nLinkPath is docs/page\n"));
}

TEST_F(Geotags, KeepTheirAttachmentsApartAndInsideSharedData)
{
    Attach("First", "a.txt", "1");
    // a.txt is taken, so the asset's name is put in front. The next one finds that taken too and
    // gets its id in front as well.
    Attach("Site B", "a.txt", "2");
    const std::string renamedAlike = Attach("Site B", "a.txt", "3");
    const std::string namedAlike = Attach("a.txt", "", "4");
    // The name clashes only once .txt has been added, so the extension has to come before the
    // comparison.
    const std::string extendedAlike = Attach("a", "", "5", "", 5);
    // Slashes in an asset's name become underscores, which keeps the file inside SharedData.
    Attach("../../up.txt", "", "6");
    Attach("/tmp/x", "a.txt", "7");
    // The last part of the link is the parent folder and is replaced by an underscore. A link that
    // ends in a slash, or a name that is only an extension, leaves nothing to use, and the id
    // takes its place.
    Attach("Dots", "docs/..", "8", "", 5);
    const std::string nameless = Attach("Folder", "docs/", "9", "", 5);
    const std::string stemless = Attach(".png", "", Encode(MakePicture(8, 4), "jpg"));
    ASSERT_OK(Extract());

    ExpectAttachments({{"a.txt", "1"},
                       {"Site B_a.txt", "2"},
                       {renamedAlike + "_Site B_a.txt", "3"},
                       {namedAlike + "_a.txt", "4"},
                       {extendedAlike + "_a.txt", "5"},
                       {".._.._up.txt", "6"},
                       {"_tmp_x_a.txt", "7"},
                       {"_.txt", "8"},
                       {nameless + ".txt", "9"},
                       {stemless + ".png", "\x89PNG"}});
}

TEST_F(Geotags, RenameAttachmentsThatNoFileOrLinkCouldName)
{
    // With .txt this makes 255 bytes, the most that common file systems allow in a name. The
    // second one has no room for a prefix, so its id replaces the stem.
    const std::string longest = std::string(251, 'n') + ".txt";
    Attach(longest.c_str(), "", "1");
    const std::string alike = Attach(longest.c_str(), "", "2");
    // The query counts as part of the name, which makes it 312 bytes long; only the id remains,
    // without an extension.
    const std::string signedUrl = Attach("A", "", "3", ("http://host/a.pdf?token=" + std::string(300, 't')).c_str());
    // A lone E4 byte is not valid UTF-8 and 01 is a control character, so neither could stand in
    // the XML. Each becomes an underscore.
    Attach("M\xE4rz\x01.txt", "", "4");
    Attach("S\xFC.png", "", Encode(MakePicture(8, 4), "jpg"));
    ASSERT_OK(Extract());

    ExpectAttachments(
        {{longest, "1"}, {alike + ".txt", "2"}, {signedUrl, "3"}, {"M_rz_.txt", "4"}, {"S_.png", "\x89PNG"}});
}

TEST_F(Geotags, LinkToFilesThatTheProjectLacks)
{
    // These geotags have no asset but still get links. A relative path keeps its folders, one that
    // already leads to SharedData stays unchanged, and an absolute one is cut to its file name.
    Refer("docs/a.pdf");
    Refer(R"(..\SharedData\b.pdf)");
    Refer("/home/c.pdf");
    Refer(R"(D:\d.pdf)");
    Refer("");
    ProjHier::AssetRec withoutContent{.AssetName = "e.pdf", .AssetType = "File"};
    // Must come before Refer, which uses the id in the record. An asset without content ends up
    // with no link.
    ASSERT_OK(ProjHier::Asset::Create(builder.GetProject(), withoutContent));
    Refer("e.pdf", withoutContent.AssetId);
    // The content cannot be converted to JPEG, so no file is written, but the link remains and the
    // job goes on.
    Attach("f.jpg", "", "no picture, though long enough to be one");
    ASSERT_OK(Extract());

    EXPECT_THAT(Links(),
                testing::ElementsAre("../SharedData/docs/a.pdf", R"(..\SharedData\b.pdf)", "../SharedData/c.pdf",
                                     "../SharedData/d.pdf", "none", "none", "../SharedData/f.jpg"));
    // The folder has to exist for this listing to work, so it is created even though nothing could
    // be copied into it.
    EXPECT_EQ(FilesIn("SharedData"), Names{});
    EXPECT_THAT(printed, HasSubstr("Failed to copy Geotag attachment; unsupported attachment type"));
}

} // namespace
