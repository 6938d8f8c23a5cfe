/*
 * Runs the whole extraction from a project file to a viewer folder and checks the files, the
 * printed lines and the status. Tests fill a project through builder and then call Extract, which
 * finalizes it, so everything must be added before that. ExtractFile serves the tests that have
 * finalized the file themselves, changed its bytes, or want it unreadable. The tests go from path
 * checks through folder names, user coordinates, point data and snapshots to damaged input and
 * failed writes.
 */
#include "ExtractionTest.h"

#include <Images/Pictures.h>
#include <ProjectHierarchy/Markups/MarkupBinder.h>
#include <Projects/SampleMarkups.h>
#include <Support/Limits.h>

#include <cmath>
#include <regex>

namespace {

namespace fs = std::filesystem;
using namespace Tav;
using namespace Tav::ProjHier;
using namespace Testing;
using OpxVistrel::VornaProjectFileVistrelAdaptor;
using testing::HasSubstr;
using testing::Not;

// The components are x, y, z, w, so equal z and w mean 90 degrees about the z axis.
const Quaternion QuarterTurn{0, 0, std::sqrt(0.5), std::sqrt(0.5)};

using Extraction = ExtractionTest;

TEST_F(Extraction, ChecksItsPathsBeforeTheProject)
{
    // Takes a C string for the project so that a null pointer can be passed as well.
    const auto extract = [](const char* from, const fs::path& to) {
        return VornaProjectFileVistrelAdaptor(from, to.c_str()).ExtractVistrelData();
    };
    WriteFile(folder / "used/file", "x");
    // Both paths are empty and the folder is the one reported, so it is checked first.
    EXPECT_FAILS_WITH(extract("", ""), "Empty Vistrel Folder Path String");
    EXPECT_FAILS_WITH(extract(nullptr, root), "Empty Opx File Path String");
    // none.opx does not exist, but the complaint is about the folder: the project is not opened
    // until the folder is accepted.
    EXPECT_FAILS_WITH(extract("none.opx", folder / "used"), "Non Empty Vistrel folder");
    // A folder cannot be created below a regular file.
    EXPECT_FAILS_WITH(extract("none.opx", folder / "used/file/below"),
                      "Failed to create Vistrel folder " + (folder / "used/file/below").string());

    // Adds a trailing separator, which the folder path may have. The project has not been
    // finalized, so opening it is what fails.
    root /= "";
    const Status status = ExtractFile();
    EXPECT_FALSE(status.IsOk());
    EXPECT_EQ(printed, std::string("Failed to open ") + status.GetMessage() + '\n');
    // The folder is created before the project is opened, and stays behind empty.
    EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(Extraction, TakesNoFileForItsFolder)
{
    // The project is complete, so the taken path is the only thing that can fail.
    AddShownSetup("S");
    Must(builder.Finalize());
    // Every path below the test's folder, to show that a refused run neither adds nor removes
    // anything.
    const auto listing = [&] {
        Names names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.Path()))
            names.insert(entry.path());
        return names;
    };
    root = folder / "taken";
    // The empty file matters: std::filesystem::is_empty is true for it, so a test for emptiness
    // alone would take it for a usable folder.
    for (const char* content : {"", "x"})
    {
        WriteFile(root, content);
        const Names before = listing();
        EXPECT_FAILS_WITH(ExtractFile(), "Failed to create Vistrel folder " + root.string());
        EXPECT_EQ(printed, "");
        EXPECT_EQ(ReadFile(root), content);
        EXPECT_EQ(listing(), before);
    }
}

TEST_F(Extraction, NeedsASiteMap)
{
    // The large z shows that positions are printed with six significant digits, 1234567 as
    // 1.23457e+06. After the position comes the rotation, 0; 0; 0; 1 for none.
    builder.AddSetup("S", {{1.5, 0, 1234567}});
    EXPECT_FAILS_WITH(Extract(), "No sitemaps were found in the Opx file");
    EXPECT_EQ(printed, "Getting Project\nGetting Terres\nGetting Setups\nS; 1.5; 0; 1.23457e+06; 0; 0; 0; 1\n");
    EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(Extraction, GivesAFolderToEverySetupOnAMap)
{
    builder.SetReportMetadata({.ReportCompanyName = "Report Ltd"});
    // A folder is named after the last part of the setup's name, split at either kind of slash.
    // Both Süd setups would get the same folder, so the second becomes Süd_1. The last part of
    // a/.. would lead to the parent folder and becomes an underscore.
    AddSitemap(builder, {.SitemapName = "Map"},
               {builder.AddSetup("Hall/Süd"), builder.AddSetup(R"(Roof\Süd)"), builder.AddSetup("a/..")});
    builder.AddSetup("Unplaced");
    ASSERT_OK(Extract());

    EXPECT_EQ(FilesIn(""), (Names{"Süd", "Süd_1", "_", "SWLocation.xml", "SitesInfo.xml"}));
    EXPECT_EQ(FilesIn("Süd_1"), (Names{"CubeMapLod.xml", "CubeMapMeta.xml"}));
    // The XML keeps the full name of the setup; only the folder name is shortened.
    EXPECT_THAT(Xml("Süd_1/CubeMapMeta.xml"),
                testing::AllOf(HasSubstr(R"(databaseName>Sample</><Opxtav:scanName>Roof\Süd</>)"),
                               HasSubstr("company>Report Ltd</>"), HasSubstr("URL='../Süd/Vistrel.xml'")));
    EXPECT_THAT(Xml("SWLocation.xml"), Not(HasSubstr("Unplaced")));

    // Each lists the other two as its neighbours, and no setup that has no folder.
    for (const char* setupFolder : {"Süd", "Süd_1", "_"})
    {
        const std::string text = Xml(setupFolder + std::string("/CubeMapMeta.xml"));
        // Captures the folder from a neighbour's URL, such as Süd from ../Süd/Vistrel.xml.
        const std::regex url("<Opxtav:Neighbor Name='[^']*' URL='\\.\\./([^']*)/Vistrel.xml'");
        Names neighbours;
        for (auto match = std::sregex_iterator(text.begin(), text.end(), url); match != std::sregex_iterator(); ++match)
            neighbours.insert(match->str(1));
        // The expected neighbours come from the folders on disk, without the setup's own folder
        // and the XML files. Comparing whole sets finds missing neighbours as well as surplus
        // ones.
        Names others = FilesIn("");
        std::erase_if(others, [&](const std::string& name) { return name == setupFolder || name.ends_with(".xml"); });
        EXPECT_EQ(neighbours, others) << setupFolder;
    }
}

TEST_F(Extraction, FailsForASetupNamedLikeAFileOfTheRoot)
{
    // The setup's folder would need the very path that the root's own SitesInfo.xml has.
    AddShownSetup("SitesInfo.xml");
    EXPECT_FAILS_WITH(Extract(), "Failed to create Vistrel setup folder");
}

// Shows which coordinate system the scan's position is written in. One named Control comes first,
// then the active one, then the last control system tied to a setup, unless every map is a master;
// otherwise the position stays as it is in the project. Each test sets up competing systems and
// computes the position that only the right one gives.
class UserCoordinates : public ExtractionTest
{
protected:
    std::string TranslationOfScan()
    {
        // Finalizes the builder, so a test calls this once, after it has added everything.
        EXPECT_OK(Extract());
        const std::string text = Xml("SWLocation.xml");
        // 13 is the length of the text searched for, which leaves start at the first character of
        // the value. The first match is taken, so a test should place no setup but scan on a map.
        const size_t start = text.find("translation='") + 13;
        return text.substr(start, text.find('\'', start) - start);
    }

    // Can be initialized here because builder belongs to the base class and is constructed
    // earlier.
    const ProjHier::Setup scan = builder.AddSetup("Scan", {{12, 5, 1}});
};

TEST_F(UserCoordinates, AreThoseNamedControl)
{
    AddSitemap(builder, {.SitemapName = "Map"}, {scan});
    builder.AddUserCoordSystem("Site", {{100, 0, 0}}, true);
    // Control wins although Site is the active one. The scan lies at (2, 5, 1) from its origin,
    // and undoing the quarter turn gives (5, -2, 1).
    builder.AddUserCoordSystem("Control", {{10, 0, 0}, QuarterTurn}, false);
    EXPECT_EQ(TranslationOfScan(), "(5.000000, -2.000000, 1.000000)");
}

TEST_F(UserCoordinates, ElseTheActiveOnes)
{
    AddSitemap(builder, {.SitemapName = "Map"}, {scan});
    builder.AddUserCoordSystem("Other", {{100, 0, 0}}, false);
    builder.AddUserCoordSystem("Site", {{10, 0, 0}}, true);
    // A tied control system is there as well and must lose to the active Site, which gives 12 - 10
    // = 2 for x.
    builder.AddControlCoordSystem({.CoordSystemName = "Tied", .SetupId = scan.GetId()});
    EXPECT_EQ(TranslationOfScan(), "(2.000000, 5.000000, 1.000000)");
}

TEST_F(UserCoordinates, ElseTheLastControlThatIsTiedToASetup)
{
    const ProjHier::Setup anchor = builder.AddSetup("Anchor", {{10, 0, 0}, QuarterTurn});
    builder.AddControlCoordSystem({.CoordSystemName = "Earlier", .SetupId = scan.GetId()});
    // The position is relative to the anchor: its quarter turn takes (1, 0, 0) to (0, 1, 0), so
    // the origin is (10, 1, 0). The scan is (2, 4, 1) from there, and turned back (4, -2, 1).
    builder.AddControlCoordSystem({.CoordSystemName = "Tied", .SetupId = anchor.GetId(), .Position = {1, 0, 0}});
    // Free is both the newest and the map's active control system, yet it is passed over because
    // it has no setup.
    const uint64_t free = builder.AddControlCoordSystem({.CoordSystemName = "Free", .Position = {7, 7, 7}});
    AddSitemap(builder, {.SitemapName = "Map", .ActiveControlCoordSystem = free}, {scan});
    EXPECT_EQ(TranslationOfScan(), "(4.000000, -2.000000, 1.000000)");
}

TEST_F(UserCoordinates, IgnoreControlWhenEveryMapIsAMaster)
{
    builder.AddControlCoordSystem({.CoordSystemName = "Tied", .SetupId = scan.GetId()});
    SitemapRec master{.SitemapName = "Map"};
    // This is the only map, so now every map is a master, and the scan keeps its project position.
    master.SitemapMetadata.Set("IsMaster", true);
    AddSitemap(builder, master, {scan});
    EXPECT_EQ(TranslationOfScan(), "(12.000000, 5.000000, 1.000000)");
}

TEST_F(UserCoordinates, ThatCannotBeReadEndTheJob)
{
    AddSitemap(builder, {.SitemapName = "Map"}, {scan});
    Workspace workspace;
    ASSERT_OK(builder.GetProject().GetDefaultWorkspace(workspace));
    // The request is made by hand because it puts text where the position and rotation belong. The
    // project accepts it, so the error shows only when the extraction reads the system.
    const ProjectLink link = builder.GetProject().GetLink();
    PropertyContainer request = link.NewRequest("WorkspaceId", workspace.GetId());
    for (const char* key : {"CoordSystemName", "Position", "Rotation"})
        request.Set(key, "Control");
    ASSERT_OK(link.Connection->Request("CreateCoordSystem", request));

    EXPECT_FALSE(Extract().IsOk());
    EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(Extraction, HasPointDataOnlyWithSixPointFiles)
{
    // The name, how many masks and point files the setup has, and how many files come out.
    const std::tuple<const char*, int, int, size_t> cases[] = {
        {"Both", 6, 6, 12}, {"Points", 0, 6, 6}, {"Masks", 6, 0, 6}, {"Few masks", 2, 6, 2}, {"Few points", 6, 5, 11}};
    std::map<std::string, std::string> ids;
    for (const auto& [name, masks, points, files] : cases)
    {
        const ProjHier::Setup setup = AddShownSetup(name);
        // The printed messages name some setups by id, so the ids are kept for the checks below.
        ids[name] = std::to_string(setup.GetId());
        for (int face = 0; face < masks; ++face)
            AddMask(setup, face, "mask " + std::to_string(face));
        // The length differs by face, so a file with the wrong face's data would be noticed: face
        // 3 has 70003 bytes.
        for (int face = 0; face < points; ++face)
            AddPointFile(setup, face, std::string(70000 + face, 'p'));
    }
    ASSERT_OK(Extract());

    for (const auto& [name, masks, points, files] : cases)
    {
        // Masks and point files both have _1024. in their names. With no masks at all the points
        // are still written, but when masks run out after two, that setup's points are left out
        // too, hence 2 and not 8.
        EXPECT_EQ(FilesIn(name, "_1024.").size(), files) << name;
        // Counts what was really written: Few points has five such files, so its XML must say
        // FALSE.
        const bool complete = FilesIn(name, ".DAT").size() == 6;
        EXPECT_THAT(Xml(fs::path(name) / "CubeMapMeta.xml"), HasSubstr(complete ? "Data>TRUE<" : "Data>FALSE<"))
            << name;
    }
    EXPECT_EQ(ReadFile(root / "Both/Img_4_1024.PNG"), "mask 4");
    // EXPECT_TRUE keeps a failure from printing 70000 characters.
    EXPECT_TRUE(ReadFile(root / "Both/Pnt_3_1024.DAT") == std::string(70003, 'p'));
    EXPECT_THAT(printed, HasSubstr("mask file for setup id " + ids["Points"] + " not found \n"));
    EXPECT_THAT(printed, HasSubstr("Dat file for setup id " + ids["Masks"] + " not found \n"));
    EXPECT_THAT(printed, HasSubstr("Failed to get read handle for setup Few masks "));
}

TEST_F(Extraction, WritesEachSetupsOwnSnapshots)
{
    builder.AddUserCoordSystem("Site", {{10, 20, 0}, {0, 0, 0.6, 0.8}}, true);
    const uint64_t marked = AddShownSetup("Marked").GetId(), other = AddShownSetup("Other").GetId();
    AddShownSetup("Bare");
    Markups::MarkupBinder binder;
    Markups::Presentation first, second;
    Markups::Snapshot snapshot;
    ASSERT_OK(builder.GetTerrestrial().GetMarkupBinder(binder));
    ASSERT_OK(binder.CreatePresentation(first, nullptr));
    ASSERT_OK(binder.CreatePresentation(second, nullptr));
    // This snapshot shares a presentation with one of Marked's but belongs to the other setup, so
    // it must not appear in Marked's file.
    ASSERT_OK(first.CreateSnapshot(snapshot, other, "Elsewhere", "camera", {1, 0, 0}, 1));
    AddSampleSnapshot(first, marked);
    // Belongs to another presentation, so a setup's snapshots have to be gathered from all of
    // them.
    ASSERT_OK(second.CreateSnapshot(snapshot, marked, "Up", "ir", {1, 0, 2}, 0.5));
    ASSERT_OK(first.SaveMarkups());
    ASSERT_OK(Extract());

    EXPECT_EQ(Xml("Bare/SnapShots.xml"), "<views></>");
    const std::string text = Xml("Marked/SnapShots.xml");
    // The times differ from run to run, so only their form is checked: ten digits without a
    // leading zero, as seconds since 1970 have.
    EXPECT_THAT(text,
                testing::MatchesRegex(
                    "<views><SnapShot><name>Window wall</>.*<marks><elipse><type>elipse</><created>[1-9][0-9]{9}</>"
                    "<modified>[1-9][0-9]{9}</>.*<rectangle>.*<line>.*<text>.*<distance>.*<temperature>.*"
                    "<unitsOfMeasure>F</>.*<position>.*"));
    // The label shows that angle brackets and ampersands are escaped while the umlaut is kept.
    EXPECT_THAT(text, HasSubstr("<penColor>4282417344</><fillColor>1090518784</><font>Noto Sans</><fontSize>14</>"
                                "<lineWidth>4</><lineEndings>0</><label>Zugluft &lt;prüfen&gt; &amp; abdichten</>"
                                "<unitsOfMeasure>m</><ShapePoints><Point><x>0.000000</><y>-0.750000</></></></>"));
    EXPECT_THAT(text, HasSubstr("<MeasurePoints><Point><x>-1.000000</><y>3.000000</><z>1.000000</></>"
                                "<Point><x>1.000000</><y>3.000000</><z>1.000000</></></></>"));
    // A view vector is a direction, so it is turned but not moved. The rotation 0.6, 0.8 has
    // cosine 0.28 and sine 0.96; undoing it takes (1, 0, 2) to (0.28, -0.96, 2).
    EXPECT_THAT(text, testing::EndsWith("<SnapShot><name>Up</><fieldOfView>0.500000</><layer>ir</><viewVector>"
                                        "<x>0.280000</><y>-0.960000</><z>2.000000</></><marks></></></>"));
}

TEST_F(Extraction, FailsOnEveryDamagedResource)
{
    // Each resource has a text of its own in it, by which it is found in the file.
    const auto image = [](const char* mark) {
        Matrix picture = MakePicture(8, 4);
        picture.GetMetadata().Set("Mark", mark);
        return Encode(picture, "png");
    };
    const ProjHier::Setup setup = builder.AddSetup("S");
    AddLayer(setup, "camera", image("<camera>"));
    AddLayer(setup, "scanintensity", Encode(MakeCubemap(4, ImageIO::PixelType::Grey), "png"));
    AddLayer(setup, "ir", image("<ir>"));
    AddLayer(setup, "depthmask", image("<depthmask>"));
    AddPointFile(setup, 0, "<points>");
    AddGeotag(builder, "G", {}, {}, builder.AddAsset({.AssetName = "a.txt", .AssetType = "File"}, "<attachment>"));
    const uint64_t map = builder.AddAsset({.AssetName = "m.png", .AssetType = "Image"}, image("<map>"));
    AddSitemap(builder, {.SitemapName = "Map", .SitemapOverviewImageId = map}, {setup});
    // Must succeed first, so that the failures below can only come from the damage.
    ASSERT_OK(Extract());

    const std::string sound = ReadFile(file);
    for (const char* mark : {"<camera>", "<ir>", "<depthmask>", "<points>", "<attachment>", "<map>"})
    {
        // Starts from the sound bytes each time, so just one resource is damaged per round.
        std::string damaged = sound;
        // One changed byte is enough. If the mark is not in the file, at() throws, so the test
        // cannot pass without having damaged anything.
        damaged.at(damaged.find(mark)) = '!';
        WriteFile(file, damaged);
        // The previous run may have left files, and a folder that is not empty would be refused
        // before the project is read.
        fs::remove_all(root);
        EXPECT_TRUE(IsDamaged(ExtractFile())) << mark;
    }
}

/// The parameter is the one file that is too large.
class FullDisk : public ExtractionTest, public testing::WithParamInterface<const char*>
{};

TEST_P(FullDisk, FailsTheJobWithTheNameOfTheFile)
{
    const std::string_view name = GetParam();
    // Gives 20000 bytes to the content behind the file under test and one byte to the rest. For
    // S/Pnt_0_1024.DAT only the call with .DAT is large, so no other file can pass the limit of
    // 10000.
    const auto bytesFor = [&](std::string_view part) { return std::string(name.ends_with(part) ? 20000 : 1, 'x'); };
    Matrix picture = MakePicture(8, 4);
    // Metadata is carried into the written picture, so the ballast makes the file large while the
    // picture stays tiny.
    picture.GetMetadata().Set("Ballast", bytesFor(".jpg"));
    Cubemap infrared = MakeCubemap(1);
    // Only face 4 gets the ballast, which is why the parameter is ir_4_1.png.
    Matrix top = infrared.GetFace(4);
    top.GetMetadata().Set("Ballast", bytesFor(".png"));
    ASSERT_OK(infrared.SetFace(top, 4));

    const ProjHier::Setup setup = AddShownSetup("S", {}, Texts({{"ScannerModel", bytesFor("Meta.xml")}}));
    AddLayer(setup, "ir", Encode(infrared, "png"));
    AddPointFile(setup, 0, bytesFor(".DAT"));
    AddGeotag(builder, "G", {}, {}, builder.AddAsset({.AssetName = "a.txt", .AssetType = "File"}, bytesFor(".txt")));
    AddGeotag(builder, "H", {}, {},
              builder.AddAsset({.AssetName = "a.jpg", .AssetType = "Image"}, Encode(picture, "png")));
    Markups::MarkupBinder binder;
    Markups::Presentation presentation;
    Markups::Snapshot snapshot;
    ASSERT_OK(builder.GetTerrestrial().GetMarkupBinder(binder));
    ASSERT_OK(binder.CreatePresentation(presentation, nullptr));
    ASSERT_OK(presentation.CreateSnapshot(snapshot, setup.GetId(), bytesFor("Shots.xml"), "ir", {1, 0, 0}, 1));
    // Has to come before the limit is set, since the project file contains the ballast itself.
    ASSERT_OK(builder.Finalize());

    // The temporary limit lasts until the end of the full expression, so it covers ExtractFile and
    // is gone before the checks.
    const Status status = (FileSizeLimit(10000), ExtractFile());
    EXPECT_THAT(status.GetMessage(), testing::StartsWith("Failed to write " + (root / name).string()));
}

// Each value is a path below root. A new one needs a matching bytesFor call above, or nothing will
// be too large.
INSTANTIATE_TEST_SUITE_P(Extraction, FullDisk,
                         testing::Values("S/ir_4_1.png", "S/Pnt_0_1024.DAT", "S/CubeMapMeta.xml", "S/SnapShots.xml",
                                         "SharedData/a.txt", "SharedData/a.jpg"));

} // namespace
