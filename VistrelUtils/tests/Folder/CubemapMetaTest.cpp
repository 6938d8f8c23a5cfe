/*
 * Checks the text of the XML file that describes one setup's cube map, from a full set of values
 * down to none. Each test fills meta and calls Written, which writes the file for the second of
 * two fixed setups and returns its text in a form that can be compared literally. meta keeps its
 * values between calls, so a test that calls Written repeatedly builds on what it set before.
 */
#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"

#include <Support/Files.h>
#include <Support/StatusChecks.h>
#include <Support/XmlText.h>

#include <gmock/gmock.h>

#include <cmath>

namespace {

using namespace Tav::VistrelAdaptorUtils;
using testing::HasSubstr;

// Holds the input of the writer and fixes the time zone, so that scan dates can be expected as
// literal text.
class CubemapMetaFile : public testing::Test
{
protected:
    CubemapMetaFile()
    {
        // POSIX reverses the sign, so EAST-2 is two hours ahead of UTC. The C library takes up the
        // new value in tzset, and it stays in force for the whole process.
        setenv("TZ", "EAST-2", 1);
        tzset();
    }

    /// The file of the second setup, without the prefix of its elements and without the time of writing.
    std::string Written() const
    {
        const Testing::TempFolder folder;
        EXPECT_OK(WriteCubemapMetaFile(folder / "meta.xml", meta, setups, 1));
        std::string text = Testing::ReadXmlText(folder / "meta.xml");
        // Each round removes the 7 characters of Opxtav: after the bracket and searches again,
        // ending when none is left. This has to precede the search for creationDate below, which
        // expects the bare name.
        for (size_t at; (at = text.find("<Opxtav:")) != std::string::npos;)
            text.erase(at + 1, 7);
        // The opening tag has 14 characters and a time such as 07/04/2019, 15:03:09 has 20, so
        // just the value is cut out and an empty element remains.
        return text.erase(text.find("<creationDate>") + 14, 20);
    }

    CubemapMeta meta;
    // The first name is the one shown and the second is the folder's, where the percent sign has
    // become an underscore; links must use the latter. From Hall the other setup is offset by (4 -
    // 3, 6 - 4, 8 - 5) = (1, 2, 3), which the file gives as X 1, Y 3 and Z -2.
    const FolderSetup setups[2] = {{"Süd 50%", "Süd 50_", {{4, 6, 8}}},
                                   {"Hall", "Hall", {{3, 4, 5}, {0, 0, std::sqrt(0.5), std::sqrt(0.5)}}}};
};

TEST_F(CubemapMetaFile, HoldsEverythingInOrder)
{
    meta.uid = "u-1";
    meta.databaseName = "Plant";
    meta.hasPointData = true;
    // The report fills gaps only: its company yields to the setup's Own Ltd, while its publisher
    // and address appear because the setup has none.
    meta.report = {"Certifier", "Report Ltd", "report.example"};
    meta.setupMetadata.Set("ScannerModel", "M7");
    // The key without a prefix takes precedence, so this value must not appear. ScannerId exists
    // only under ScanMeta and is taken from there.
    meta.setupMetadata.Set("ScanMeta/ScannerModel", "hidden");
    meta.setupMetadata.Set("ScanMeta/ScannerId", "4711");
    // This is 13:03:09 UTC on 4 July 2019, hence 15:03:09 in the zone set above.
    meta.setupMetadata.Set("tTimeStamp", uint64_t{1562245389});
    // Too large for 32 bits, so a narrower type on the way would show up as another number.
    meta.setupMetadata.Set("PointCount", uint64_t{5000000000});
    meta.setupMetadata.Set("Vistrel/PointCount-0", 600);
    meta.setupMetadata.Set("Vistrel/Precision-0", 0.002);
    meta.setupMetadata.Set("OwnerInfo/CompanyName", "Own Ltd");
    meta.setupMetadata.Set("OwnerInfo/PublisherEmail", "p@own.example");
    // Chosen to show the number format, which has six significant digits: 1234567 becomes
    // 1.23457e+06. The temperature below has six decimals instead.
    meta.hdrMetadata.Set("Rwb", std::array<double, 9>{0.5, 1e-5, 1234567, 4, 5, 6, 7, 8, -9});
    meta.irMetadata.Set("TemperatureMin", -20.5f);

    EXPECT_EQ(
        Written(),
        "<?xml-stylesheet type='text/xsl' href='CubeMap.xslt'?><CubeMap xmlns:Opxtav='http://opxtools.example/Opxtav'>"
        "<Uid>u-1</><Build>2.3.0.0</><alphaChannel>On</><isBrevo>false</>"
        "<ScanMeta><databaseName>Plant</><scanName>Hall</><scannerModel>M7</><scannerId>4711</>"
        "<scanDate>07/04/2019, 15:03:09</><creationDate></><pointCount>5000000000</></>"
        "<CoordinateSystem><UpDirection>0</><centerPointX>3.000000</><centerPointY>4.000000</>"
        "<centerPointZ>5.000000</><coordSysType>xyz</></>"
        "<PanoramaMeta><version>1.400000</><distanceUnit>meters</><angularUnit>radians</>"
        "<lods2><lod><size>1024</><maxPointError>0.002000</><pointCount>600</></></><hasPointData>TRUE</></>"
        "<ViewDefaults><distanceUnit>meters</><angularUnit>radians</><fieldOfView>0.785398</><azimuth>0.0</>"
        "<elevation>0.0</></>"
        "<LODMeta><lodSize>1024</><maxPointError>0.002000</><pointCount>600</></>"
        "<OwnerInfo><company>Own Ltd</><companyUrl>report.example</><contact></><copyright></><projectUrl></>"
        "<publisher>Certifier</><publisherUrl></><publisherEmail>p@own.example</></>"
        "<SiteMap URL=''></><MaxVisibleNeighbors>6</><ShowNeighborLabels>YES</><Neighbors>"
        "<Neighbor Name='Süd 50%' URL='../Süd 50_/Vistrel.xml' X='1.000000' Y='3.000000' Z='-2.000000'></></>"
        "<StationIconRadius>8</><HdrMeta><RwbMatrix>0.5 1e-05 1.23457e+06 4 5 6 7 8 -9</></>"
        "<IrMeta><TemperatureMin>-20.500000</><TemperatureMax>0.000000</></></>");
}

// With no metadata at all, the missing point count reads Not Available for the scan but is empty
// for the level of detail, and the colour matrix falls back to the identity.
TEST_F(CubemapMetaFile, HasDefaults)
{
    const std::string text = Written();
    EXPECT_THAT(text, HasSubstr("<scannerModel>Unknown</><scannerId>Unknown</><scanDate>Unknown</><creationDate></>"
                                "<pointCount>Not Available</>"));
    EXPECT_THAT(text, HasSubstr("<maxPointError></><pointCount></></></><hasPointData>FALSE</>"));
    EXPECT_THAT(text, HasSubstr("<RwbMatrix>1 0 0 0 1 0 0 0 1</>"));
}

TEST_F(CubemapMetaFile, TakesTheBestDate)
{
    // Each entry outranks those before it.
    const auto expectDate = [&](const char* key, auto value, const std::string& date) {
        // Earlier keys stay set, so each call proves that the new key outranks all those before
        // it.
        meta.setupMetadata.Set(key, value);
        EXPECT_THAT(Written(), HasSubstr("<scanDate>" + date + "</>")) << key;
    };
    expectDate("ScanTime", "at noon", "at noon");
    expectDate("ScanMeta/TimeStamp", 1, "01/01/1970, 02:00:01");
    expectDate("ScanMeta/ScanTime", "at dusk", "at dusk");
    expectDate("ScanMeta/tTimeStamp", 2, "01/01/1970, 02:00:02");
    // No calendar date can represent this number of seconds. The date becomes empty and does not
    // fall back to the lower-ranking entries that are still there.
    expectDate("tTimeStamp", UINT64_MAX, "");
}

TEST_F(CubemapMetaFile, ReadsAccuracyThatWasStoredAsText)
{
    meta.setupMetadata.Set("Vistrel/Precision-0", "0.002000");
    meta.setupMetadata.Set("Vistrel/PointCount-0", "600");
    EXPECT_THAT(Written(), HasSubstr("<maxPointError>0.002000</><pointCount>600</>"));
    // Empty text must give an empty element, not a zero, and must leave the point count alone.
    meta.setupMetadata.Set("Vistrel/Precision-0", "");
    EXPECT_THAT(Written(), HasSubstr("<maxPointError></><pointCount>600</>"));
}

TEST_F(CubemapMetaFile, OfAPackageDescribesTheRawLayersThatItHas)
{
    meta.matrices = {"tilt", "position"};
    // The colour layer has properties too, but it is not a raw one, so nothing may follow the
    // temperatures.
    meta.layerProperties["color"].Set("width", 64);
    EXPECT_THAT(Written(), testing::AllOf(HasSubstr("<isBrevo>true</>"),
                                          HasSubstr("xyz</><tiltMatrix>tilt</><mapPosition>position</></>"),
                                          testing::EndsWith("<TemperatureMax>0.000000</></></>")));

    // The subscript creates an entry without properties, and such a layer gets no section. One
    // property is enough for validity: its width is taken as given, and the other four values are
    // defaults.
    meta.layerProperties["range"];
    meta.layerProperties["validity"].Set("width", uint64_t{512});
    EXPECT_THAT(Written(), testing::EndsWith("<TemperatureMax>0.000000</></><validityMeta><pixelFormat>0</>"
                                             "<bufferType>4</><bitsPerPixel>32</><width>512</><height>1024</></></>"));
}

} // namespace
