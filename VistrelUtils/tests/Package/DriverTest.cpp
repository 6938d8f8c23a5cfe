/*
 * Runs the whole conversion on small packages and checks the files, the printed lines and the way
 * it fails. Some problems come back as a failed status, while others, such as a missing map image,
 * surface as a filesystem exception, and the tests keep the two apart. ConvertInto works on the
 * target as it stands, whereas Convert can be called repeatedly within one test. Several tests
 * remove or redirect one part of the package after another, so later checks depend on the earlier
 * changes.
 */
#include "PackageTest.h"

#include <sys/stat.h>

namespace Tav::Brevo480Vistrel {
namespace {

using Driver = PackageTest;

TEST_F(Driver, ConvertsAPackageWithoutSetups)
{
    // An existing target is accepted as long as it is empty. The second run below meets the files
    // of the first and is refused before it prints a line.
    fs::create_directory(m_target);
    ASSERT_OK(ConvertInto(m_target));
    EXPECT_EQ(m_printed, "Reading metadata\nProcessing setups\nWriting CubeMapMetadatas\n");
    EXPECT_THAT(Listing(m_target), ElementsAre("SWLocation.xml", "SitesInfo.xml", "sitemap.png"));
    EXPECT_EQ(ReadFile(m_target / "sitemap.png"), "the map");

    EXPECT_FAILS_WITH(ConvertInto(m_target), "Target directory not empty");
    EXPECT_EQ(m_printed, "");
    // Only the last folder of the path may be missing; a missing parent throws.
    EXPECT_THROW(ConvertInto(m_root / "no/parent").IgnoreFailure(), fs::filesystem_error);
}

TEST_F(Driver, TakesNoFileForItsTarget)
{
    // The empty file matters, because std::filesystem::is_empty is true for it as well as for an
    // empty folder.
    for (const char* content : {"", "x"})
    {
        WriteFile(m_target, content);
        EXPECT_FAILS_WITH(ConvertInto(m_target), "Failed to create target directory");
        EXPECT_EQ(m_printed, "");
        EXPECT_EQ(ReadFile(m_target), content);
        EXPECT_THAT(Listing(m_root.Path()), ElementsAre("package", "viewer"));
    }
}

TEST_F(Driver, NamesWhatIsMissing)
{
    fs::remove(m_package / "sitemap.png");
    EXPECT_THROW(Convert().IgnoreFailure(), fs::filesystem_error);
    // The setup locations are written before the map image is copied, and SitesInfo.xml after it.
    EXPECT_THAT(Listing(m_target), ElementsAre("SWLocation.xml"));

    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Specified Brevo 480 package folder does not have setups folder-- ", "objects/setups", ""},
        {"Sitemap projection file ", "sitemap.json", " not found."},
        {"Metadata file ", "metadata.json", " not found."}};
    // The removals add up, yet each round reports the part removed last. So metadata.json is
    // looked for first, then sitemap.json, then the setups folder.
    for (const auto& [before, name, after] : cases)
    {
        fs::remove(m_package / name);
        EXPECT_FAILS_WITH(Convert(), before + (m_package / name).string() + after);
        EXPECT_TRUE(fs::is_empty(m_target));
    }
}

TEST_F(Driver, MatchesFoldersToSetupsByTheirStems)
{
    WriteSetups(R"({"id": "a", "cubefaces": {}}, {"id": "b", "cubefaces": {}})");
    // The stem of "a.old" is "a", which makes it the folder of that setup. The stray file is
    // passed over.
    fs::create_directory(m_package / "objects/setups/a.old");
    WriteFile(m_package / "objects/setups/stray file", "");
    ASSERT_OK(Convert());
    EXPECT_THAT(Listing(m_target / "a"),
                ElementsAre("CubeMapLod.xml", "CubeMapMeta.xml", "Station.bmp", "Version.ini", "Vistrel.xml"));
    // No source folder matches "b", so it gets its metadata and nothing else.
    EXPECT_THAT(Listing(m_target / "b"), ElementsAre("CubeMapMeta.xml"));

    // The reverse case, a folder without a setup, is an error.
    fs::create_directory(m_package / "objects/setups/c");
    EXPECT_THROW(Convert().IgnoreFailure(), std::out_of_range);
}

TEST_F(Driver, GivesEachSetupAFolderOfItsOwnInsideTheTarget)
{
    std::string objects;
    // Cleaning turns ".." into "_" and "/a:b " into "_a_b", so none of these names can lead out of
    // the target.
    const char* names[] = {"Hall", "Hall", "..", "../outside", "/a:b "};
    for (int id = 0; id < 5; ++id)
    {
        objects += FormatText(R"(%s{"id": "%d", "name": "%s", "cubefaces": {}})", id ? "," : "", id, names[id]);
        fs::create_directory(m_package / "objects/setups" / std::to_string(id));
    }
    WriteSetups(objects);
    ASSERT_OK(Convert());

    EXPECT_THAT(Listing(m_root.Path()), ElementsAre("package", "viewer"));
    int id = 0;
    for (const fs::path folder : {"Hall", "Hall_1", "_", ".._outside", "_a_b"})
    {
        EXPECT_TRUE(fs::exists(m_target / folder / "CubeMapLod.xml")) << folder;
        // The ids count up in the order of the metadata, which ties each folder to the setup it
        // was made for.
        EXPECT_EQ(Element(folder / "CubeMapMeta.xml", {"Opxtav:Uid"})->getText(), std::to_string(id++));
    }
}

TEST_F(Driver, FailsWhenAnXmlFileCannotBeWritten)
{
    // The setup's folder is in the file's way.
    for (const std::string name : {"SWLocation.xml", "SitesInfo.xml"})
    {
        // Without a name, the id serves as the folder name.
        WriteSetups(R"({"cubefaces": {}, "id": ")" + name + "\"}");
        EXPECT_THAT(Convert().GetMessage(), HasSubstr(m_target / name));
    }
}

TEST_F(Driver, FollowsLinksOnlyInsideThePackage)
{
    // The name begins like that of the package folder, so comparing paths as plain text would take
    // it for a part of the package.
    WriteFile(m_root / "package-secrets/key", "secret");
    fs::rename(m_package / "sitemap.png", m_package / "map");
    fs::create_symlink("map", m_package / "sitemap.png");
    // The package itself is now reached through a link and with a trailing slash, so both sides
    // have to be resolved before they are compared.
    fs::create_directory_symlink(m_package, m_root / "alias");
    m_package = m_root / "alias/";
    ASSERT_OK(Convert());

    fs::remove(m_package / "map");
    // sitemap.png still links to "map", which now leads outside: the whole chain counts, not just
    // its first link.
    fs::create_symlink("../package-secrets/key", m_package / "map");
    EXPECT_THROW(Convert().IgnoreFailure(), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(m_target / "sitemap.png"));

    WriteSetups(R"({"id": "a", "cubefaces": {}})");
    fs::create_directory_symlink(m_root / "package-secrets", m_package / "objects/setups/a");
    // The map still leads outside here, so the setup folders are checked before it is copied.
    EXPECT_FAILS_WITH(Convert(), "Setup folder " + (m_package / "objects/setups/a").string() + " does not exist");
}

TEST_F(Driver, DoesNotWaitOnAPipe)
{
    fs::remove(m_package / "metadata.json");
    // Opening a pipe for reading blocks until something opens it for writing, so the kind of file
    // has to be checked first.
    ASSERT_EQ(mkfifo((m_package / "metadata.json").c_str(), 0600), 0);
    EXPECT_THAT(Convert().GetMessage(), HasSubstr("not found."));
}

} // namespace
} // namespace Tav::Brevo480Vistrel
