/*
 * Checks how setups are matched with the ScanWorlds of SWLocation.xml, which give them their
 * poses, and what metadata they take from their meta file. Register() puts each ScanWorld at its
 * own x, so the x of a packed setup tells which one it was matched with. AddSetup() takes the
 * folder first and then the name in the meta file, and the tests vary both to show which of them
 * decides.
 */
#include "CreationTest.h"

namespace {

using namespace Tav;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

class Setups : public CreationTest
{
protected:
    /// Each list of attributes makes a "ScanWorld" that stands at x = 1, 2, 3...
    void Register(const std::vector<std::string>& scanWorlds) const
    {
        std::string xml;
        for (size_t i = 0; i < scanWorlds.size(); ++i)
            xml += Element("ScanWorld", "", scanWorlds[i] + " translation='" + std::to_string(i + 1) + ",0,0'");
        Write("SWLocation.xml", Element("Registration", xml));
    }

    ProjHier::Pose PoseOf(size_t index) const
    {
        ProjHier::Pose pose;
        Must(setups.at(index).GetPose(pose.Position, pose.Rotation));
        return pose;
    }

    // An x of 2 means the second entry given to Register(). Setups that found no ScanWorld are
    // absent from the list.
    std::vector<std::pair<std::string, double>> NamesAndPlaces() const
    {
        std::vector<std::pair<std::string, double>> found;
        for (size_t i = 0; i < setups.size(); ++i)
            found.emplace_back(setups[i].GetName().str(), PoseOf(i).Position[0]);
        return found;
    }

    PropertyContainer MetadataOf(size_t index) const
    {
        PropertyContainer metadata;
        Must(setups.at(index).GetMetadata(metadata));
        return metadata;
    }
};

// A has brackets, commas and radians. B has semicolons, a sign, an exponent, the unit "m" and a
// fourth number that is ignored; its 90 degrees become pi / 2. C has no attributes and gets the
// default pose.
TEST_F(Setups, ReadsPosesInEveryNotation)
{
    for (const char* name : {"A", "B", "C"})
        AddSetup(name);
    Write("SWLocation.xml", R"xml(<Registration>
        <ScanWorld dir="A" translation="(1.500000, -2.000000, 0.250000)" rotation_axis="0.1, 0.2, 0.3"
                   rotation_angle="0.9" rotation_angle_unit="rad"/>
        <ScanWorld dir="B" translation="+1m; 2e1m; 3m; 4" rotation_axis="0;0;1" rotation_angle="90"
                   rotation_angle_unit="deg"/>
        <ScanWorld dir="C"/></Registration>)xml");
    ASSERT_OK(Pack());
    EXPECT_EQ(PoseOf(0), (ProjHier::Pose{{1.5, -2, 0.25}, {0.1, 0.2, 0.3, 0.9}}));
    EXPECT_EQ(PoseOf(1), (ProjHier::Pose{{1, 20, 3}, {0, 0, 1, 1.5707963267948966}}));
    EXPECT_EQ(PoseOf(2), ProjHier::Pose());
    // The printed line puts the angle before the axis, whereas the stored rotation has it last.
    EXPECT_THAT(printed, HasSubstr("setup name = A, trans = 1.500000, -2.000000 , 0.250000 rot = 0.900000 0.100000 "
                                   "0.200000 0.300000\n"));
}

// The folder tells the two halls apart. No ScanWorld names the folder "Moved", so that setup is
// found by its name, "Roof". "Stray" matches neither way and is left out with a message, while the
// job succeeds.
TEST_F(Setups, OfOneNameKeepTheirOwnPoses)
{
    AddSetup("Hall", {"Hall"});
    AddSetup("Hall_1", {"Hall"});
    AddSetup("Moved", {"Roof"});
    AddSetup("Stray", {"Cellar"});
    Register({"name='Hall' dir='Hall'", "name='Hall' dir='Hall_1'", "name='Roof' dir='Former'"});
    ASSERT_OK(Pack());
    EXPECT_THAT(NamesAndPlaces(), ElementsAre(Pair("Hall", 1), Pair("Hall", 2), Pair("Roof", 3)));
    EXPECT_THAT(printed, HasSubstr("null scanworld, setup name = Cellar\n"));
}

// "a:b (Leveled)" is cleaned to "a_b" to find its setup, which then takes the name "a:b", without
// the suffix. The two setups named "c" take the first and the third entry in turn.
TEST_F(Setups, WithoutFolderNamesAreFoundByTheirCleanedScanNames)
{
    AddSetup("a_b", {"a_b"});
    AddSetup("c", {"c"});
    AddSetup("c_1", {"c"});
    Register({"name='c'", "name='a:b (Leveled)'", "name='c'"});
    ASSERT_OK(Pack());
    EXPECT_THAT(NamesAndPlaces(), ElementsAre(Pair("a:b", 2), Pair("c", 1), Pair("c", 3)));
}

// "Scan" is a part of "A Scan", yet the first setup goes to the entry that matches its folder:
// "One.scan" and "One (Leveled)" both come down to "One". "North" is found as a part of "Far
// North", and the first of the two equal entries wins, so x is 3.
TEST_F(Setups, WithoutScanNamesAreFoundByAPartOrByTheirFolder)
{
    AddSetup("One.scan", {"Scan"});
    AddSetup("Two", {"North"});
    AddSetup("Zero", {"Lost"});
    Register({"dir='A Scan'", "dir='One (Leveled)'", "dir='Far North'", "dir='Far North'"});
    ASSERT_OK(Pack());
    EXPECT_THAT(NamesAndPlaces(), ElementsAre(Pair("One", 2), Pair("Two", 3)));
    EXPECT_THAT(printed, HasSubstr("null scanworld, setup name = Zero\n"));
}

TEST_F(Setups, TakeTheirMetadataFromTheMetaFile)
{
    // All levels have the same point count, so only size and error tell them apart.
    const auto level = [](const char* size, const char* error) {
        return Element("Opxtav:lod", Element("Opxtav:size", size) + Element("Opxtav:maxPointError", error) +
                                         Element("Opxtav:pointCount", "77"));
    };
    // Two levels share the size 1024, and the later one gives Precision-0: 0.002000 and not 1.
    AddSetup("A", {.name = "A",
                   .inRoot = Element("Opxtav:OwnerInfo", Element("Opxtav:company", "Surveys")),
                   .inScanMeta = Element("Opxtav:scannerModel", "KroSoar") + Element("Opxtav:scannerId", "4711") +
                                 Element("Opxtav:scanDate", "July") + Element("Opxtav:pointCount", "12abc"),
                   .inPanoramaMeta =
                       Element("Opxtav:version", "1.400000") +
                       Element("Opxtav:lods2", level("1024", "1") + level("1024", "0.002000") + level("2048", "3"))});
    // Differs from A in the case of the scanner model, the lower version and a point count that is
    // no number.
    AddSetup("B",
             {.name = "B",
              .inScanMeta = Element("Opxtav:scannerModel", "krosoar") + Element("Opxtav:pointCount", "Not Available"),
              .inPanoramaMeta = Element("Opxtav:version", "1.3")});
    AddSetup("C");
    ASSERT_OK(Pack());

    const PropertyContainer full = MetadataOf(0);
    // The fallback "absent" tells a key that is missing from one stored empty, as PublisherEmail
    // is when the owner gives only a company.
    for (const auto& [key, text] : std::map<std::string, std::string>{{"ScanMeta/ScannerModel", "KroSoar"},
                                                                      {"ScanMeta/ScannerId", "4711"},
                                                                      {"ScanMeta/ScanTime", "July"},
                                                                      {"Vistrel/Precision-0", "0.002000"},
                                                                      {"Vistrel/PointCount-0", "77"},
                                                                      {"OwnerInfo/CompanyName", "Surveys"},
                                                                      {"OwnerInfo/PublisherEmail", ""}})
        EXPECT_EQ(full.GetOr<std::string>(key, "absent"), text) << key;
    // "12abc" is read up to the first character that is no digit.
    EXPECT_EQ(full.GetOr<uint64_t>("PointCount"), 12u);
    EXPECT_TRUE(full.GetOr<bool>("PanosAreInSetupFrame"));
    EXPECT_TRUE(setups[0].GetRecord().SetupIsUnstructured);

    // A count that cannot be read leaves its key out altogether and does not store 0.
    for (const char* key : {"PointCount", "PanosAreInSetupFrame", "OwnerInfo", "Vistrel/Precision-0"})
        EXPECT_FALSE(MetadataOf(1).Has(key)) << key;
    EXPECT_FALSE(setups[1].GetRecord().SetupIsUnstructured);
    // C passes nothing of its own to AddSetup() and still has the flag, unlike B with its version
    // 1.3.
    EXPECT_TRUE(MetadataOf(2).GetOr<bool>("PanosAreInSetupFrame"));
}

} // namespace
