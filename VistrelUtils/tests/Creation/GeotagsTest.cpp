/*
 * Packs a small folder of geotag files and attachments, then opens the project and checks what it
 * holds. Each test writes GeoTags.xml, SceneGeoTags.xml or files in SharedData, calls Pack(), and
 * reads back through helpers that turn the project's lists into maps or pairs. Geotags are keyed
 * by name, so their expected order is alphabetical, while assets come in the order of their ids.
 * What the packing leaves out shows mainly in the text collected in `printed`.
 */
#include "CreationTest.h"

#include <Support/Limits.h>

namespace {

namespace fs = std::filesystem;
using namespace Tav;
using namespace Tav::ProjHier;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;

class Tags : public CreationTest
{
protected:
    // Every test starts with this setup, which is the one that VisibleFrom(0) asks.
    Tags() { AddSetup("A"); }

    // The empty Volume comes after `rest`, so a test that passes a Volume of its own makes a tag
    // with two. The first of them gives the position, as "Valve" shows.
    static std::string Tag(const std::string& name, const std::string& rest, const std::string& attributes = "")
    {
        return Element("GeoTag", Element("Name", name) + rest + "<Volume/>", attributes);
    }

    static std::map<std::string, Geotag> ByName(const Geotags& list)
    {
        std::map<std::string, Geotag> found;
        for (const auto& entry : list)
        {
            Geotag geotag;
            Must(entry.Get(geotag));
            // Of geotags with the same name only the first is kept, so sizes of this map count
            // distinct names.
            found.emplace(geotag.GetName().str(), geotag);
        }
        return found;
    }

    std::map<std::string, Geotag> AllGeotags() const
    {
        Geotags list;
        Must(project.GetGeotags(list));
        return ByName(list);
    }

    std::map<std::string, Geotag> VisibleFrom(size_t setup) const
    {
        Geotags list;
        Must(setups.at(setup).GetVisibleGeotags(list));
        return ByName(list);
    }

    /// Names and contents, in the order of creation. Also fills `assets`.
    std::vector<std::pair<std::string, std::string>> AssetContents()
    {
        // Emptied first, so that a test that packs twice compares only the assets of its latest
        // project.
        assets.clear();
        Must(Asset::GetAssets(project, assets));
        std::vector<std::pair<std::string, std::string>> contents;
        // The map runs by ascending id, which gives the order that the tests list. An asset that
        // was recorded without content reads as an empty string.
        for (const auto& [id, asset] : assets)
        {
            DataAccessHandle content;
            Must(Asset::GetAccessHandle(project, id, content, "rb"));
            contents.emplace_back(asset.AssetName, ReadBytes(content));
        }
        return contents;
    }

    // Empty until AssetContents() has run, so a test must call that before it looks up an asset by
    // its id.
    std::map<uint64_t, AssetRec> assets;
};

// Linked files are stored first, in the order of their tags, and then what else lies in
// SharedData. photo.jpg is linked and also lies there, yet is stored once. gone.pdf has a record
// without content. "Nowhere" has no Volume and makes no geotag, hence three of them from four
// tags.
TEST_F(Tags, BecomeGeotagsWithTheirAttachments)
{
    Write("SharedData/photo.jpg", "picture");
    Write("SharedData/bare.txt", "text");
    Write("SharedData/scan.qjx", "scan");
    Write("GeoTags.xml",
          Element("Geotags", Tag("Valve", "<Category>Heat</Category><Label>Left</Label><Tag>H</Tag>"
                                          R"(<Link>..\SharedData\photo.jpg</Link>)"
                                          "<Volume><Center><X>1.5</X><Y>-2e1</Y></Center></Volume>") +
                                 Tag("Bare", "<Link>bare.txt</Link>") +
                                 Tag("Gone", "<Link>../SharedData/gone.pdf</Link>") +
                                 "<GeoTag><Name>Nowhere</Name><Link>../SharedData/photo.jpg</Link></GeoTag>"));
    ASSERT_OK(Pack());
    EXPECT_THAT(AssetContents(), ElementsAre(Pair("photo.jpg", "picture"), Pair("gone.pdf", ""),
                                             Pair("bare.txt", "text"), Pair("scan.qjx", "scan")));
    EXPECT_THAT(printed,
                HasSubstr("Failed to create data access handle for asset " + (root / "SharedData/gone.pdf").string() +
                          "\nCreated geotag Gone at 0.000000, 0.000000, 0.000000, asset id 0\n"));
    EXPECT_THAT(printed, Not(HasSubstr("Failed to copy")));

    const auto geotags = AllGeotags();
    ASSERT_EQ(geotags.size(), 3u);
    // The link names no SharedData folder, so it leads to no asset and the id is 0. The file
    // bare.txt is stored all the same, as part of the folder.
    EXPECT_EQ(geotags.at("Bare").GetAssetId(), 0u);

    const Geotag& valve = geotags.at("Valve");
    Vector3 position{};
    PropertyContainer metadata;
    ASSERT_OK(valve.GetPosition(position));
    ASSERT_OK(valve.GetMetadata(metadata));
    // "-2e1" is read as -20, and the missing Z counts as 0.
    EXPECT_THAT(position, ElementsAre(1.5, -20, 0));
    const auto text = [&](const char* key) { return metadata.GetOr<std::string>(key); };
    // The link is kept as it was written, with its backslashes, although the file was found
    // through it.
    EXPECT_THAT((std::array{text("Category"), text("Label"), text("TagIndex"), text("LinkRef")}),
                ElementsAre("Heat", "Left", "H", R"(..\SharedData\photo.jpg)"));
    const AssetRec& photo = assets.at(valve.GetAssetId());
    EXPECT_EQ(photo.AssetType, "Image");
    EXPECT_EQ(photo.AssetMetadata.GetOr<std::string>("OriginalUrl"), "photo.jpg");
}

// A scene's entry is compared with names first: "Door" shows the geotag of that name and not
// "Shadowed", which carries it as a tag and stands earlier. No geotag is named "P", so tags
// decide, and "Packaged" with its Tag attribute comes before "Second". The entry without a Tag
// adds nothing, and scene Z has no setup, so "Second" stays hidden.
TEST_F(Tags, AreVisibleByNameBeforeTag)
{
    Write("GeoTags.xml", Element("Geotags", Tag("Shadowed", "<Tag>Door</Tag>") + Tag("Door", "") +
                                                Tag("Packaged", "<Tag/>", "Tag='P'") + Tag("Second", "<Tag>P</Tag>")));
    Write("SceneGeoTags.xml", "<s><Scene Name='Z'><Geotag Tag='Second'/></Scene>"
                              "<Scene Name='A'><Geotag Tag='Door'/><Geotag Tag='P'/><Geotag/></Scene></s>");
    ASSERT_OK(Pack());
    EXPECT_THAT(VisibleFrom(0), ElementsAre(testing::Key("Door"), testing::Key("Packaged")));
    EXPECT_THAT(printed, HasSubstr("Setup Name Z not found for setting geotag visibility\n"));

    // Broken XML in the scene file fails the job while there are geotags to show.
    Write("SceneGeoTags.xml", "<");
    EXPECT_FAILS_WITH(Pack(), "Failed to open Scene Geotags file");
    // Without geotags the same broken scene file does no harm.
    Write("GeoTags.xml", "<Geotags/>");
    EXPECT_OK(Pack());
}

// The folders A and A_1 both hold a setup named "A". The first takes the first scene of that name
// and the second takes the next.
TEST_F(Tags, SetupsOfOneNameTakeItsScenesInTurn)
{
    AddSetup("A_1", {"A"});
    Write("GeoTags.xml", Element("Geotags", Tag("One", "") + Tag("Two", "")));
    const std::string scenes = "<Scene Name='A'><Geotag Tag='One'/></Scene><Scene Name='A'><Geotag Tag='Two'/></Scene>";
    Write("SceneGeoTags.xml", Element("s", scenes));
    ASSERT_OK(Pack());
    EXPECT_THAT(VisibleFrom(0), ElementsAre(testing::Key("One")));
    EXPECT_THAT(VisibleFrom(1), ElementsAre(testing::Key("Two")));

    // Three scenes for two setups cannot be dealt out in turn, and the first setup then sees the
    // geotags of both filled scenes.
    Write("SceneGeoTags.xml", Element("s", scenes + "<Scene Name='A'/>"));
    ASSERT_OK(Pack());
    EXPECT_EQ(VisibleFrom(0).size(), 2u);
}

// The same JPEG XR bytes go in under four names. Only c.jxr keeps its content; the others get a
// record without any, and a message that the copy failed.
TEST_F(Tags, JpegXrIsStoredOnlyUnderANameThatNoExtractionDecodes)
{
    const std::string jxr = Encode(MakePicture(16, 16), "jxr");
    for (const char* name : {"a.jpeg", "b.jpg", "c.jxr", "d.png"})
        Write(fs::path("SharedData") / name, jxr);
    ASSERT_OK(Pack());
    EXPECT_THAT(AssetContents(),
                ElementsAre(Pair("a.jpeg", ""), Pair("b.jpg", ""), Pair("c.jxr", jxr), Pair("d.png", "")));
    EXPECT_THAT(printed, HasSubstr("Failed to copy Asset file " + (root / "SharedData/b.jpg").string()));
}

TEST_F(Tags, AnAttachmentThatCannotBeStoredFailsTheJob)
{
    Write("SharedData/film.mp4", std::string(20000, 'x'));
    // Set only after the film is written, because its 20000 bytes would not fit under the limit of
    // 8000 either. The project must then fail to hold the film, and no partial file may remain.
    const FileSizeLimit limit(8000);
    EXPECT_THAT(Pack().GetMessage(), HasSubstr("Failed to write " + file.string()));
    EXPECT_FALSE(fs::exists(file));
}

// First SharedData itself is a link to the outside folder, and nothing in it becomes an asset,
// neither through the tag nor as part of the folder.
TEST_F(Tags, NoAttachmentComesFromOutsideTheFolder)
{
    WriteFile(outside / "secret.txt", "secret");
    Write("GeoTags.xml", Element("Geotags", Tag("Up", "<Link>SharedData/../../outside/secret.txt</Link>")));
    fs::create_directory_symlink(outside, root / "SharedData");
    ASSERT_OK(Pack());
    EXPECT_THAT(AssetContents(), IsEmpty());

    // This removes the link and not the folder that it points to, so secret.txt is still there for
    // the second half.
    fs::remove(root / "SharedData");
    fs::create_directory(root / "SharedData");
    fs::create_symlink(outside / "secret.txt", root / "SharedData/link.txt");
    ASSERT_OK(Pack());
    // With a real SharedData both files get a record, one from the tag's link and one from the
    // folder, but no byte of the secret is stored.
    EXPECT_THAT(AssetContents(), ElementsAre(Pair("secret.txt", ""), Pair("link.txt", "")));
}

} // namespace
