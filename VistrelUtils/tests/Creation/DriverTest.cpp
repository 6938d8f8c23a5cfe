/*
 * Runs whole packing jobs through the adaptor and checks what ends a job, what is only reported
 * and what is left on disk. Expected failures come back as a Status with a message, while input of
 * the wrong shape throws; the tests keep the two apart. Tests with a table of cases that pack
 * clear `root` before each one, because a file left from the case before would change the result.
 * Two tests limit the size of written files to make storing fail midway.
 */
#include "CreationTest.h"

#include "OpxVistrelAdaptor/Creation/Repairs.h"

#include <Support/Limits.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace Tav;
using namespace Testing;
using testing::AllOf;
using testing::HasSubstr;

using Driver = CreationTest;

TEST_F(Driver, RefusesMissingArguments)
{
    const auto create = [&](const char* source, const char* output) {
        return adaptor.CreateOpxFileFromVistrelFolder(source, output, "a.opx", nullptr);
    };
    // Both arguments are null, and the message names the source, which is therefore checked first.
    EXPECT_FAILS_WITH(create(nullptr, nullptr), "null vistrel folder path");
    EXPECT_FAILS_WITH(create("", nullptr), "empty vistrel folder path");
    EXPECT_FAILS_WITH(create("a", nullptr), "null output folder path");
    EXPECT_FAILS_WITH(create("a", ""), "empty output folder string");
    // Here the parent "two" is missing as well, and that throws instead of giving a Status.
    // IgnoreFailure is for the Status that would come back if nothing were thrown.
    EXPECT_THROW(create("a", (folder / "two/levels").c_str()).IgnoreFailure(), fs::filesystem_error);
}

TEST_F(Driver, PacksFoldersInNameOrderAndReportsItsSteps)
{
    // Added in reverse, so that the order of the output cannot come from the order of creation.
    AddSetup("B");
    AddSetup("A");
    // A folder without a meta file is reported after the setups and does not fail the job.
    fs::create_directory(root / "Notes");
    ProgressReporter progress;
    progress.Enable();

    CapturedOutput output;
    ASSERT_OK(adaptor.CreateOpxFileFromVistrelFolder(root.c_str(), (folder / "out").c_str(), file.c_str(),
                                                     (folder / "scratch").c_str(), progress));
    // A setup without layers or a location: every layer is reported missing, the position is zero
    // and the rotation is the identity.
    const auto linesOf = [](const std::string& name) {
        return "setup name = " + name +
               ", trans = 0.000000, 0.000000 , 0.000000 rot = 1.000000 0.000000 0.000000 0.000000\n"
               "missing layer camera\nmissing layer hdr\nmissing layer scanintensity\nmissing layer ir\n"
               "missing layer displayir\nWritng Markups\n";
    };
    EXPECT_EQ(output.Take(), linesOf("A") + linesOf("B") + "Missing cubemap meta file in folder " +
                                 (root / "Notes").string() +
                                 "\nCreating Geotags and Assets\nCreating Sitemaps and Hyperlinks\nstatus = 1\n");
    EXPECT_NEAR(progress.GetProgress(), 1, 1e-9);
    EXPECT_TRUE(progress.IsDone());
    // The scratch folder given is emptied again, and no "temp" is left in the output folder.
    EXPECT_TRUE(fs::is_empty(folder / "scratch"));
    EXPECT_FALSE(fs::exists(folder / "out/temp"));
}

TEST_F(Driver, NamesTheProject)
{
    const auto page = [](const std::string& title) {
        return Element("html", Element("head", Element("title", title)));
    };
    // With SitesInfo.xml the name is the file name less ".opx", even where a page has a title; a
    // bare ".opx" leaves nothing, and the folder's name is used. Without it the page title counts,
    // except "Site Map", which gives way to the folder's name. A name in the JSON is used, and
    // where the JSON has none even the title "Site Map" is kept.
    const struct
    {
        const char* fileName;
        std::map<std::string, std::string> files;
        const char* expected;
    } cases[] = {
        {"Site A.rev.opx", {{"SitesInfo.xml", "<maps/>"}, {"SiteMap.htm", page("Page")}}, "Site A.rev"},
        {"Site", {{"SitesInfo.xml", "<maps/>"}}, "Site"},
        {".opx", {{"SitesInfo.xml", "<maps/>"}}, "Plant 4"},
        {"a.opx", {{"SiteMap.htm", page("Works")}}, "Works"},
        {"a.opx", {{"SiteMap.htm", page("Site Map")}}, "Plant 4"},
        {"a.opx", {{"FolderNamesMappingInfo.json", R"({"site": {"name": "Süd"}})"}}, "Süd"},
        {"a.opx", {{"SiteMap.htm", page("Site Map")}, {"FolderNamesMappingInfo.json", R"({"site": {}})"}}, "Site Map"},
    };
    for (const auto& [fileName, files, expected] : cases)
    {
        fs::remove_all(root);
        AddSetup("A");
        for (const auto& [name, content] : files)
            Write(name, content);
        file.replace_filename(fileName);
        ASSERT_OK(Pack());
        EXPECT_EQ(project.GetName().str(), expected);
    }
}

TEST_F(Driver, AFileNamedAfterTheProjectStaysInTheOutputFolder)
{
    AddSetup("A");
    Write("SiteMap.htm", "<html><head><title>../escaped</title></head></html>");
    CapturedOutput output;
    // Without a file name the file is named after the project. The slash becomes an underscore, so
    // the path stays inside the output folder, while the project keeps its title as written.
    ASSERT_OK(adaptor.CreateOpxFileFromVistrelFolder(root.c_str(), (folder / "out").c_str(), nullptr, nullptr));
    EXPECT_EQ(OpenProject(folder / "out/.._escaped").GetName().str(), "../escaped");
}

TEST_F(Driver, AFileThatCannotBeUsedEndsTheJobAndSparesAnOlderProject)
{
    const std::string meta = (root / "A/CubeMapMeta.xml").string(), json = "FolderNamesMappingInfo.json";
    // Each case puts one bad file into an otherwise valid folder and names a part of the expected
    // message. The 200000 opening brackets check that deep nesting ends in a parse error and not
    // in an exhausted stack.
    const std::array<std::string, 3> cases[] = {
        {"SitesInfo.xml", "<maps>", "Failed to open SitesInfo file"},
        {"SiteMap.htm", "<html><AREA></html>", "Failed to open SiteMap file"},
        {json, "", "Empty file stream - " + json},
        {json, "{}", json + " doesn't have Site Info"},
        {json, "{\"site\": ", "Failed to parse json in " + json + ". "},
        {json, std::string(200000, '['), "Failed to parse json in " + json + ". "},
        {"SWLocation.xml", "", "Failed to open SWLocation file"},
        {"SWLocation.xml", "<r><ScanWorld/></r>", "Unable to find scan name in SwLocation.xml file"},
        {"SWLocation.xml", "<r><ScanWorld dir='A' translation='1, 2'/></r>", "SWLocation.xml has fewer than three"},
        {"SWLocation.xml", "<r><ScanWorld dir='A' rotation_axis='0 0 0'/></r>", "SWLocation.xml has fewer than three"},
        {"A/CubeMapMeta.xml", "<", "Failed to open Cubemap meta file"},
        {"A/CubeMapMeta.xml", "<m/>", "Missing element Opxtav:PanoramaMeta in " + meta},
        {"A/CubeMapMeta.xml", "<m xmlns:Opxtav='urn:a'><Opxtav:PanoramaMeta/><Opxtav:ScanMeta/></m>",
         "Missing element Opxtav:scanName in " + meta},
        {"A/CubeMapLod.xml", "<", "Failed to open Cubemap meta file"},
        {"A/CubeMapLod.xml", "<d/>", "Missing element ox:Cubemaps2 in " + (root / "A/CubeMapLod.xml").string()},
        {"GeoTags.xml", "<", "Failed to open Geotags file"},
    };
    // Written once before the loop: a case that touched the output would also fail the checks of
    // those after it.
    WriteFile(file, "older");
    for (const auto& [name, content, message] : cases)
    {
        fs::remove_all(root);
        AddSetup("A");
        // Comes after AddSetup, since some cases replace one of the setup's own files.
        Write(name, content);
        EXPECT_THAT(Pack().GetMessage(), HasSubstr(message));
        EXPECT_EQ(ReadFile(file), "older");
    }
}

TEST_F(Driver, InputOfTheWrongShapeThrows)
{
    // These files can be parsed, but a value has the wrong type or is missing, or a number cannot
    // be read or is out of range, as 1e999 is for a double.
    const std::array<const char*, 2> cases[] = {
        {"FolderNamesMappingInfo.json", "[]"},
        {"FolderNamesMappingInfo.json", R"({"site": null})"},
        {"SWLocation.xml", "<r><ScanWorld dir='A' translation='1, x, 3'/></r>"},
        {"SWLocation.xml", "<r><ScanWorld dir='A' rotation_angle='1e999'/></r>"},
        {"GeoTags.xml", "<g><GeoTag><Volume><Center><X>east</X></Center></Volume></GeoTag></g>"},
        {"A/SnapShots.xml", "<views><SnapShot/></views>"},
    };
    for (const auto& [name, content] : cases)
    {
        fs::remove_all(root);
        AddSetup("A");
        Write(name, content);
        EXPECT_THROW(Pack().IgnoreFailure(), std::exception) << content;
        EXPECT_FALSE(fs::exists(file));
    }
    // The jobs that threw have still cleared their temporary files.
    EXPECT_TRUE(fs::is_empty(folder / "out/temp"));
}

TEST_F(Driver, LinksOutOfTheFolderAreNeitherReadNorWritten)
{
    AddSetup("A");
    fs::rename(root / "A", outside);
    fs::create_directory_symlink(outside, root / "A");
    // The only setup is now a link that leads outside, and it does not count as a setup folder.
    EXPECT_FAILS_WITH(Pack(), "The specified folder for input data seems incorrect - no setup folders found");

    AddSetup("B");
    // Has a space before the XML declaration, a form that the repair of XML files rewrites. A
    // repair through a link would therefore change the bytes compared below.
    const std::string secret = " <? xml version ?>\n<maps/>\n";
    WriteFile(outside / "secret.xml", secret);
    Write("SiteMap.htm", "<html/>");
    // Stands where a copy of SiteMap.htm might be written; writing through that name would
    // overwrite secret.xml.
    fs::create_symlink(outside / "secret.xml", root / "SiteMap.htm-Copy");
    ASSERT_OK(Pack());
    // Only B is packed; the linked A is passed over without failing the job.
    EXPECT_EQ(setups.size(), 1u);

    fs::create_symlink(outside / "secret.xml", root / "SitesInfo.xml");
    EXPECT_FAILS_WITH(Pack(), "Failed to open SitesInfo file");
    EXPECT_EQ(ReadFile(outside / "secret.xml"), secret);

    // Opening a pipe would wait for ever.
    fs::remove(root / "SitesInfo.xml");
    // The owner may read and write the pipe, so the refusal comes from the kind of file and not
    // from its permissions.
    ASSERT_EQ(mkfifo((root / "SitesInfo.xml").c_str(), 0600), 0);
    EXPECT_FAILS_WITH(Pack(), "Failed to open SitesInfo file");
}

TEST_F(Driver, ALayerThatCannotBeStoredFailsTheJob)
{
    AddSetup("A", {.name = "A", .levels = Level("ox:Cube", "Img_", ".JPG")});
    AddSetup("B");
    for (int face = 0; face < 6; ++face)
        Write("A/Img_" + std::to_string(face) + ".JPG", Encode(MakePicture(256, 256), "jpg"));

    // Set only after the pictures are written, as it is meant for the output.
    const FileSizeLimit limit(8000);
    EXPECT_THAT(Pack().GetMessage(), AllOf(HasSubstr("Failed to write " + file.string()), HasSubstr("too large")));
    // A missing layer is only printed, but one that cannot be stored ends the job before the next
    // setup, and no partial project stays behind.
    EXPECT_THAT(printed, Not(HasSubstr("setup name = B")));
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(Driver, RepairsOnlyWhatNeedsIt)
{
    using OpxVistrel::PreprocessHtmlFile;
    using OpxVistrel::PreprocessXmlFile;
    // A null `after` means that the file must stay as it is. The XML repair drops what precedes
    // the first declaration and rewrites that one alone; a file that already starts with its
    // declaration is left alone, odd spacing included. The HTML repair drops the introductory line
    // and closes open area, img and br tags, one for each line: "<area a><br>" gains only
    // "</area>". Upper-case tags are not touched, and the introductory line alone is no cause for
    // a repair.
    const struct
    {
        Status (*repair)(const fs::path&);
        const char* before;
        const char* after;
    } cases[] = {
        {PreprocessXmlFile, "x <? xml version = '1.0' ?>\n<a/>\n <? xml version ",
         "<?xml version = \"1.0\"?>\n<a/>\n <? xml version \n"},
        {PreprocessXmlFile, "<? xml version = '1.0' ?>\n<a/>", nullptr},
        {PreprocessHtmlFile, "Here is the site map:<br>\n<area a><br>\n<img b/>\n<img c>\n<br>\n<AREA>\n<area></area>",
         "<area a><br></area>\n<img b/>\n<img c></img>\n<br></br>\n<AREA>\n<area></area>\n"},
        {PreprocessHtmlFile, "Here is the site map:<br>\n<p/>", nullptr},
    };
    for (const auto& [repair, before, after] : cases)
    {
        Write("page", before);
        ASSERT_OK(repair(root / "page"));
        EXPECT_EQ(ReadFile(root / "page"), after ? after : before);
    }
    EXPECT_FAILS_WITH(PreprocessXmlFile(""), "empty path specified");
    EXPECT_FAILS_WITH(PreprocessHtmlFile(root / "none"), "File does not exist");
}

TEST_F(Driver, ARepairThatCannotBeWrittenLeavesTheFileWhole)
{
    // The leading space calls for a repair, and the 20000 blanks take the file well past the limit
    // of 8000 bytes. No setup is needed, because the job fails before it looks for one.
    const std::string original = " <? xml version ?>\n<maps/>" + std::string(20000, ' ');
    Write("SitesInfo.xml", original);
    const FileSizeLimit limit(8000);
    EXPECT_FAILS_WITH(Pack(), "Failed to write " + (root / "SitesInfo.xml").string());
    EXPECT_EQ(ReadFile(root / "SitesInfo.xml"), original);
    // Only SitesInfo.xml is left in the folder, so the failed repair leaves no partial copy beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), {}), 1);
}

} // namespace
