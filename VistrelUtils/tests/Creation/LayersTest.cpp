#include "CreationTest.h"

#include <ImageIO/Reader.h>
#include <Scans/SampleScan.h>
#include <Support/Process.h>

#include <cmath>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace Tav;
using namespace Testing;
using ProjHier::SetupInternal;
using testing::HasSubstr;
namespace PixelType = ImageIO::PixelType;

/// Where a cube map keeps Left, Front, Right, Back, Top and Bottom.
constexpr int CubeFaceOfFile[] = {2, 0, 3, 1, 4, 5};

/// The distance that a range code stands for (docs/point-file.md), and 0 where there is no point.
double RangeOf(const PointFile& file, uint32_t code)
{
    if (code == 0)
        return 0;
    return file.minRange + (code - 1) * (file.maxRange - file.minRange) / (std::pow(2, file.rangeBits) - 2);
}

/// The largest difference between a depth face and the ranges of its point file.
double WorstDepthError(const PointFile& source, const Matrix& depth)
{
    double worst = 0;
    for (int row = 0; row < source.faceSize; ++row)
        for (int column = 0; column < source.faceSize; ++column)
            worst = std::max(worst, std::abs(depth.GetRow<float>(row)[column] -
                                             RangeOf(source, source.rangeCodes[row * source.faceSize + column])));
    return worst;
}

/// The bytes of one face of a cube-map container, as the table at its end gives them.
std::string FaceOfContainer(const std::string& container, int face)
{
    std::array<uint64_t, 8> table;
    container.copy(reinterpret_cast<char*>(table.data()), sizeof table, container.size() - sizeof table);
    return container.substr(table[face], table[face + 1] - table[face]);
}

class Layers : public CreationTest
{
protected:
    void WriteFaces(const std::string& prefix, const std::string& suffix, const auto& bytesOfFace) const
    {
        for (int face = 0; face < 6; ++face)
            Write(prefix + std::to_string(face) + suffix, bytesOfFace(face));
    }

    /// Each face has a brightness of its own.
    void WritePictures(const std::string& prefix, const std::string& suffix, const char* imageType,
                       int32_t kind = Kind::U8) const
    {
        WriteFaces(prefix, suffix, [&](int face) {
            return Encode(MakePicture(32, 32, PixelType::Rgb, kind, FaceBrightness(face)), imageType);
        });
    }

    /// The setup "A", with a camera layer, a scan of 16 x 16 pixels and masks.
    void AddScannedSetup(uint64_t maskWidth, const std::string& pointPrefix = "Pnt_") const
    {
        const std::string files = Faces("Img_", ".JPG") + Faces(pointPrefix, "_1024.DAT", "ox:Depth");
        AddSetup("A", {.name = "A", .levels = Element("ox:Cube", files, "level='0' resolution='32'")});
        WritePictures("A/Img_", ".JPG", "jpg");
        WriteSampleScan(root / "A", scan);
        WriteFaces("A/Img_", "_1024.PNG", [&](int face) { return Encode(MakePicture(maskWidth, 2 + face), "png"); });
    }

    void AddPackageSetup() const { AddSetup("A", {.name = "A", .inRoot = Element("Opxtav:isBrevo", "true")}); }

    /// What jxrlib's own decoder makes of a JPEG XR image, read back from the TIFF file that it writes.
    Matrix DecodedByJxrlib(const std::string& jxr) const
    {
        WriteFile(folder / "face.jxr", jxr);
        Process decoder({.arguments = {"JxrDecApp", "-i", "face.jxr", "-o", "face.tif"}, .folder = folder.Path()});
        EXPECT_EQ(decoder.Wait(), 0);
        const std::string tiff = ReadFile(folder / "face.tif");
        ImageIO::Reader reader;
        Matrix image;
        Must(reader.Open(Array::CopyOf(reinterpret_cast<const uint8_t*>(tiff.data()), tiff.size())));
        Must(reader.Read({}, image));
        return image;
    }

    bool ReachedTheMarkups() const { return printed.find("Writng Markups\n") != std::string::npos; }

    const SampleScan scan{.faceSize = 16};
};

TEST_F(Layers, KeepTheirColoursFaceOrderAndSettings)
{
    const std::string coarse = Element("ox:Cube", Faces("none", ""), "level='1' resolution='16'");
    AddSetup("A", {.name = "A",
                   .inRoot = Element("Opxtav:HdrMeta", Element("Opxtav:RwbMatrix", "1 2 3 4 5 6 7 8 1e-05")) +
                             Element("Opxtav:IrMeta", Element("Opxtav:TemperatureMin", "-20.500000") +
                                                          Element("Opxtav:TemperatureMax", "120.000000")),
                   .levels = Level("ox:Cube", "Img_", ".JPG") + coarse + Level("ox:hdr", "hdr_", ".hdr") +
                             Level("ox:scanintensity", "Img_", ".JPG") + Level("ox:ir", "sub/ir_", ".png") +
                             Level("ox:displayir", "Img_", ".JPG")});
    WritePictures("A/Img_", ".JPG", "jpg");
    WritePictures("A/hdr_", ".hdr", "hdr", Kind::F32);
    WritePictures("A/sub/ir_", ".png", "png", Kind::U16);
    ASSERT_OK(Pack());

    for (const char* layer : {"camera", "hdr", "scanintensity", "ir", "displayir"})
    {
        const Cubemap cube = ReadLayer(setups[0], layer);
        ASSERT_EQ(cube.GetFaceSize(), 32u) << layer;
        for (int face = 0; face < 6; ++face)
            EXPECT_LT(DistanceFromPicture(cube.GetFace(CubeFaceOfFile[face]), FaceBrightness(face)), 0.05)
                << layer << ' ' << face;
    }
    const Cubemap hdr = ReadLayer(setups[0], "hdr"), ir = ReadLayer(setups[0], "ir");
    EXPECT_EQ(hdr.GetFace(0).GetTypeSpec(), TypeInfo::Of<uint8_t>(4));
    EXPECT_THAT((hdr.GetMetadata().GetOr<std::array<double, 9>>("Rwb")),
                testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 1e-5));
    EXPECT_EQ(ir.GetFace(0).GetTypeSpec(), TypeInfo::Of<uint16_t>(3));
    EXPECT_EQ(ir.GetMetadata().GetOr<float>("TemperatureMin"), -20.5f);
    EXPECT_EQ(ir.GetMetadata().GetOr<float>("TemperatureMax"), 120.0f);
}

TEST_F(Layers, AFaceOutsideTheFolderCannotBeOpenedAndEndsOnlyItsSetup)
{
    WritePictures("../outside/", ".jpg", "jpg");
    WritePictures("A/", ".jpg", "jpg");
    WritePictures("B/", ".jpg", "jpg");
    AddSetup("B", {.name = "B", .levels = Level("ox:Cube", "", ".jpg")});
    fs::create_directory_symlink(outside, root / "A/link");

    for (const std::string& prefix : {outside.string() + '/', (root / "A/").string(), std::string("../../outside/"),
                                      std::string("../B/"), std::string("link/"), std::string(5000, 'x')})
    {
        AddSetup("A", {.name = "A",
                       .levels = Level("ox:Cube", "", ".jpg") + Level("ox:hdr", prefix, ".jpg") +
                                 Level("ox:ir", "", ".jpg")});
        ASSERT_OK(Pack());
        EXPECT_THAT(printed, HasSubstr("Failed to decode image for layer hdr\nFailed to write hdr layer for setup " +
                                       (root / "A").string() + ": "))
            << prefix;
        EXPECT_FALSE(ReadLayer(setups[0], "camera").IsEmpty());
        EXPECT_TRUE(ReadLayer(setups[0], "hdr").IsEmpty());
        EXPECT_TRUE(ReadLayer(setups[0], "ir").IsEmpty());
        EXPECT_FALSE(ReadLayer(setups[1], "camera").IsEmpty());
    }
}

TEST_F(Layers, EndWithTheFirstThatFailsAndSayNothingOfThoseAfterIt)
{
    // All are decoded and encoded at once, but what is stored and printed is what storing them in turn gives.
    WritePictures("A/", ".jpg", "jpg");
    WritePictures("A/hdr_", ".hdr", "hdr", Kind::F32);
    const std::string hdr = Level("ox:hdr", "hdr_", ".hdr"), intensity = Level("ox:scanintensity", "", ".jpg");
    const std::string unreadable = Element("ox:ir", Faces("", ".jpg"), "level='0' resolution='x'");
    const auto pack = [&](const std::string& levels) {
        AddSetup("A", {.name = "A", .levels = Level("ox:Cube", "", ".jpg") + levels + unreadable});
        return Pack();
    };
    const auto failedToWrite = [&](const std::string& layer) {
        return "Failed to write " + layer + " layer for setup " + (root / "A").string() + ": ";
    };

    ASSERT_OK(pack(Level("ox:hdr", "none_", ".hdr") + Level("ox:scanintensity", "none_", ".jpg")));
    EXPECT_THAT(printed, HasSubstr("Failed to decode image for layer hdr\n" + failedToWrite("hdr")));
    EXPECT_THAT(printed, Not(HasSubstr("scanintensity")));
    EXPECT_FALSE(ReadLayer(setups[0], "camera").IsEmpty());
    EXPECT_TRUE(ReadLayer(setups[0], "hdr").IsEmpty());

    ASSERT_OK(pack(hdr + Level("ox:scanintensity", "none_", ".jpg")));
    EXPECT_THAT(printed, Not(HasSubstr("layer hdr")));
    EXPECT_THAT(printed,
                HasSubstr("Failed to decode image for layer scanintensity\n" + failedToWrite("scanintensity")));
    EXPECT_FALSE(ReadLayer(setups[0], "hdr").IsEmpty());
    EXPECT_TRUE(ReadLayer(setups[0], "scanintensity").IsEmpty());
    EXPECT_FALSE(ReachedTheMarkups());

    EXPECT_THROW(pack(hdr + intensity).IgnoreFailure(), std::exception);
}

TEST_F(Layers, AnHdrFaceUnlikeTheOthersLeavesTheLayerUnwritten)
{
    // The faces are encoded as each is decoded, before it is known whether all of them make a cube map.
    // The first face of the cube map, in file 2, is the one that the others must agree with. A JPEG picture gives
    // 8-bit colour, where the others have a shared exponent.
    const std::tuple<int, Matrix, const char*> cases[] = {{2, MakePicture(16, 16, PixelType::Rgb, Kind::F32), "hdr"},
                                                          {4, MakePicture(16, 16, PixelType::Rgb, Kind::F32), "hdr"},
                                                          {5, MakePicture(32, 16, PixelType::Rgb, Kind::F32), "hdr"},
                                                          {3, MakePicture(32, 32), "jpg"},
                                                          {2, MakePicture(32, 32), "jpg"}};
    for (const auto& [face, picture, imageType] : cases)
    {
        WritePictures("A/", ".jpg", "jpg");
        WritePictures("A/hdr_", ".hdr", "hdr", Kind::F32);
        Write("A/hdr_" + std::to_string(face) + ".hdr", Encode(picture, imageType));
        AddSetup("A", {.name = "A", .levels = Level("ox:Cube", "", ".jpg") + Level("ox:hdr", "hdr_", ".hdr")});
        ASSERT_OK(Pack());
        EXPECT_THAT(printed, HasSubstr("Failed to write hdr layer for setup " + (root / "A").string() + ": ")) << face;
        EXPECT_THAT(printed, Not(HasSubstr("Failed to decode"))) << face;
        EXPECT_FALSE(ReadLayer(setups[0], "camera").IsEmpty());
        EXPECT_TRUE(ReadLayer(setups[0], "hdr").IsEmpty());
    }
}

TEST_F(Layers, AFaceThatClaimsMorePixelsThanItHoldsIsNotDecoded)
{
    AddSetup("A", {.name = "A", .levels = Level("ox:Cube", "", ".jpg")});
    std::string jpeg = Encode(MakePicture(32, 32), "jpg");
    jpeg.replace(jpeg.find("\xFF\xC0") + 5, 4, "\x08\x08\x08\x08"); // 2056 x 2056
    WriteFaces("A/", ".jpg", [&](int) { return jpeg; });
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("Failed to decode image for layer camera\n"));
}

TEST_F(Layers, AFaceInJpegXrIsNotDecoded)
{
    AddSetup("A", {.name = "A", .levels = Level("ox:Cube", "", ".JPG")});
    WritePictures("A/", ".JPG", "jxr");
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("Failed to decode image for layer camera\n"));
}

TEST_F(Layers, PointFilesAreCopiedAndGiveTheDepthAtTheSizeOfTheMask)
{
    AddScannedSetup(20);
    ASSERT_OK(Pack());
    EXPECT_TRUE(ReachedTheMarkups());

    const Cubemap depth = ReadLayer(setups[0], "scandepth"), mask = ReadLayer(setups[0], "depthmask");
    ASSERT_EQ(depth.GetFaceSize(), 20u);
    ASSERT_EQ(mask.GetFaceSize(), 20u);
    for (uint8_t face = 0; face < 6; ++face)
    {
        DataAccessHandle points, image;
        ASSERT_OK(SetupInternal::GetVistrelDatFileAccessHandle(setups[0], face, points, "rb"));
        ASSERT_OK(SetupInternal::GetVistrelMaskFileAccessHandle(setups[0], face, image, "rb"));
        EXPECT_EQ(ReadBytes(points), ReadFile(root / "A" / PointFileName(face)));
        EXPECT_EQ(ReadBytes(image), ReadFile(root / ("A/Img_" + std::to_string(face) + "_1024.PNG")));

        const PointFile source = MakeSampleFace(scan, face);
        const double step = (source.maxRange - source.minRange) / std::pow(2, source.rangeBits);
        for (int pixel = 0; pixel < 400; ++pixel)
        {
            const int row = pixel / 20, column = pixel % 20;
            const uint32_t code = row < 16 && column < 16 ? source.rangeCodes[row * 16 + column] : 0;
            ASSERT_EQ(mask.GetFace(CubeFaceOfFile[face]).GetRow(row)[column], code != 0);
            ASSERT_NEAR(depth.GetFace(CubeFaceOfFile[face]).GetRow<float>(row)[column],
                        code != 0 ? source.minRange + code * step : 0, 0.02);
        }
    }
}

TEST_F(Layers, DepthBesideMissingPointsIsKeptToAMillimetre)
{
    // Scans lack points here and there; these lack a tenth of them, at random.
    constexpr int Width = 64;
    AddScannedSetup(Width);
    std::mt19937 random(14);
    std::array<PointFile, 6> sources;
    for (int face = 0; face < 6; ++face)
    {
        sources[face] = MakeSampleFace({.faceSize = Width}, face);
        for (uint32_t& code : sources[face].rangeCodes)
            code = random() % 10 == 0 ? 0 : code;
        Write("A/" + PointFileName(face), EncodePointFile(sources[face]));
    }
    ASSERT_OK(Pack());

    const Cubemap depth = ReadLayer(setups[0], "scandepth");
    ASSERT_EQ(depth.GetFaceSize(), uint64_t{Width});
    DataAccessHandle layer;
    ASSERT_OK(setups[0].GetPanoAccessHandle("scandepth", layer, "rb"));
    const std::string container = ReadBytes(layer);
    for (int face = 0; face < 6; ++face)
    {
        EXPECT_LT(WorstDepthError(sources[face], depth.GetFace(CubeFaceOfFile[face])), 0.001) << "face " << face;
        const Matrix theirs = DecodedByJxrlib(FaceOfContainer(container, CubeFaceOfFile[face]));
        ASSERT_EQ(theirs.GetTypeSpec(), TypeInfo::Of<float>());
        EXPECT_LT(WorstDepthError(sources[face], theirs), 0.001) << "face " << face << ", as jxrlib decodes it";
    }
}

TEST_F(Layers, APixelWhoseRangeIsNoDistanceHasNoDepth)
{
    AddScannedSetup(16);
    PointFile negative = MakeSampleFace(scan, 4);
    negative.minRange = -9;
    negative.maxRange = -1;
    Write("A/Pnt_4_1024.DAT", EncodePointFile(negative));
    ASSERT_OK(Pack());
    EXPECT_EQ(ReadLayer(setups[0], "scandepth").GetFace(4).GetRow<float>(8)[8], 0);
    EXPECT_EQ(ReadLayer(setups[0], "depthmask").GetFace(4).GetRow(8)[8], 0);
}

TEST_F(Layers, AnImpossibleMaskWidthFailsTheDepthStep)
{
    // The last is 2049, which takes larger point files than these, however long the mask is.
    const std::pair<const char*, size_t> cases[] = {
        {"\0\0\0\0", 0}, {"\0\0\x40\x01", 200'000'000}, {"\xFF\xFF\xFF\xFF", 0}, {"\0\0\x08\x01", 1'500'000}};
    for (const auto& [width, pointFileSize] : cases)
    {
        AddScannedSetup(16, "Alt_");
        WriteFaces("A/Alt_", "_1024.DAT", [](int) { return "points"; });
        Write("A/Img_0_1024.PNG", std::string(16, 'x').append(width, 4).append(40000, 'x'));
        fs::resize_file(root / "A/Pnt_0_1024.DAT", pointFileSize); // Not listed, and so not copied.
        ASSERT_OK(Pack());
        EXPECT_THAT(printed, HasSubstr("Img_0_1024.PNG gives the faces an impossible width"));
        EXPECT_FALSE(ReachedTheMarkups());
        EXPECT_TRUE(ReadLayer(setups[0], "scandepth").IsEmpty());
    }
}

TEST_F(Layers, ADamagedPointFileEndsTheDepthWithTheLinesOfTheFacesUpToIt)
{
    // The six are read at once, but what is printed is what reading them in turn prints.
    AddScannedSetup(16);
    const std::string damaged = (root / "A/Pnt_2_1024.DAT").string();
    fs::resize_file(damaged, fs::file_size(damaged) - 20);
    ASSERT_OK(Pack());

    std::string expected;
    for (const int face : {0, 1})
    {
        const std::string path = (root / "A" / PointFileName(face)).string();
        expected += "Reading Cube face " + std::to_string(face) + "\nReading header " + path + "\nReading Range bits " +
                    path + "\nReading Delta bits " + path + "\n";
    }
    EXPECT_THAT(printed, HasSubstr(expected + "Reading Cube face 2\nReading header " + damaged + "\n"));
    EXPECT_THAT(printed, Not(HasSubstr("Reading Cube face 3")));
    EXPECT_THAT(printed, HasSubstr("Failed to write depth cubemap for setup " + (root / "A").string() + ": \n"));
    EXPECT_TRUE(ReadLayer(setups[0], "scandepth").IsEmpty());
}

TEST_F(Layers, ALayerThatFailsLeavesTheDepthUnsaid)
{
    // The depth is made beside the image layers, but neither printed nor stored when one of those ends the setup.
    const std::string files = Faces("Img_", ".JPG") + Faces("Pnt_", "_1024.DAT", "ox:Depth");
    AddSetup("A",
             {.name = "A",
              .levels = Element("ox:Cube", files, "level='0' resolution='32'") + Level("ox:hdr", "none_", ".hdr")});
    WritePictures("A/Img_", ".JPG", "jpg");
    WriteSampleScan(root / "A", scan);
    WriteFaces("A/Img_", "_1024.PNG", [&](int) { return Encode(MakePicture(16, 16), "png"); });
    ASSERT_OK(Pack());

    EXPECT_THAT(printed, HasSubstr("Failed to write hdr layer for setup "));
    for (const char* line : {"check setup has dat file", "Writng Dat files", "Setup folder", "Reading Cube face",
                             "copy depth and mask images", "Write Cubemaps"})
        EXPECT_THAT(printed, Not(HasSubstr(line)));
    EXPECT_FALSE(ReadLayer(setups[0], "camera").IsEmpty());
    EXPECT_TRUE(ReadLayer(setups[0], "scandepth").IsEmpty());
    EXPECT_TRUE(ReadLayer(setups[0], "depthmask").IsEmpty());
}

TEST_F(Layers, ALargePointFaceIsReadOnlyFromFilesOfSomeSize)
{
    AddScannedSetup(16);
    PointFile hollow = MakeSampleFace(scan, 3);
    hollow.faceSize = 4096;
    Write("A/Pnt_3_1024.DAT", EncodePointFile(hollow));
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("Pnt_3_1024.DAT gives the faces an impossible width: 4096\n"));
    EXPECT_THAT(printed, Not(HasSubstr("Reading Cube face")));

    fs::resize_file(root / "A/Pnt_3_1024.DAT", 6 << 20);
    ASSERT_OK(Pack());
    EXPECT_EQ(ReadLayer(setups[0], "scandepth").GetFaceSize(), 16u);
}

TEST_F(Layers, AListThatNamesNoPointFilesCountsAsHavingNone)
{
    AddSetup("A", {.name = "A", .levels = Level("ox:Cube", "Img_", ".JPG")});
    WritePictures("A/Img_", ".JPG", "jpg");
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("check setup has dat file \nWritng Markups\n"));
}

TEST_F(Layers, PointFilesOutsideTheFolderAreNotRead)
{
    WriteSampleScan(outside, scan);
    AddScannedSetup(16, "../../outside/Pnt_");
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("Missing dat file "));
    EXPECT_FALSE(SetupInternal::HasVistrelDatResource(project, setups[0].GetId()));

    // The depth comes from the files with the usual names, whatever is listed.
    AddScannedSetup(16, "Alt_");
    WriteFaces("A/Alt_", "_1024.DAT", [](int) { return "points"; });
    fs::remove(root / "A/Pnt_3_1024.DAT");
    fs::create_symlink(outside / "Pnt_3_1024.DAT", root / "A/Pnt_3_1024.DAT");
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("Failed to write depth cubemap for setup " + (root / "A").string() + ": \n"));
}

TEST_F(Layers, APackageGetsItsDepthFromRangeFilesOfAnySize)
{
    AddPackageSetup();
    WriteFaces("A/range_", "_2.rng", [](int face) {
        const float ranges[] = {1, 2, 3, 10.0f + face};
        return std::string(reinterpret_cast<const char*>(ranges), face == 5 ? 11 : 16);
    });
    WriteFaces("A/validity_", "_2.vld", [](int face) { return std::string{0, 1, 1, static_cast<char>(7 + face)}; });
    fs::remove(root / "A/validity_4_2.vld");
    ASSERT_OK(Pack());
    EXPECT_TRUE(ReachedTheMarkups());

    const Cubemap depth = ReadLayer(setups[0], "scandepth"), mask = ReadLayer(setups[0], "depthmask");
    ASSERT_EQ(depth.GetFaceSize(), 2u);
    for (int face = 0; face < 6; ++face)
    {
        const Matrix& ranges = depth.GetFace(CubeFaceOfFile[face]);
        EXPECT_NEAR(ranges.GetRow<float>(0)[1], 2, 0.01);
        EXPECT_NEAR(ranges.GetRow<float>(1)[1], face == 5 ? 0 : 10 + face, 0.05);
        EXPECT_EQ(mask.GetFace(CubeFaceOfFile[face]).GetRow(1)[1], face == 4 ? 0 : 7 + face);
    }
}

TEST_F(Layers, APackageGetsEachRowOfLargerFacesFromItsPlaceInTheFiles)
{
    // Faces are filled in bands of rows; these span several, and one validity file ends within the second.
    constexpr int Width = 150;
    AddPackageSetup();
    WriteFaces("A/range_", "_150.rng", [](int face) {
        std::vector<float> ranges(Width * Width);
        for (int pixel = 0; pixel < Width * Width; ++pixel)
            ranges[pixel] = 1.0f + face + pixel / Width;
        return std::string(reinterpret_cast<const char*>(ranges.data()), ranges.size() * sizeof(float));
    });
    WriteFaces("A/validity_", "_150.vld", [](int face) {
        std::string valid;
        for (int pixel = 0; pixel < Width * Width; ++pixel)
            valid += static_cast<char>(1 + face + pixel / Width % 200);
        return face == 1 ? valid.substr(0, 100 * Width + 7) : valid;
    });
    ASSERT_OK(Pack());

    const Cubemap depth = ReadLayer(setups[0], "scandepth"), mask = ReadLayer(setups[0], "depthmask");
    ASSERT_EQ(depth.GetFaceSize(), uint64_t{Width});
    for (int face = 0; face < 6; ++face)
    {
        for (const int row : {0, 63, 64, 100, 149})
        {
            SCOPED_TRACE(testing::Message() << "face " << face << ", row " << row);
            const uint8_t valid = face == 1 && row >= 100 ? 0 : 1 + face + row % 200;
            EXPECT_EQ(mask.GetFace(CubeFaceOfFile[face]).GetRow(row)[10], valid);
            EXPECT_EQ(mask.GetFace(CubeFaceOfFile[face]).GetRow(row)[Width - 1], valid);
            EXPECT_NEAR(depth.GetFace(CubeFaceOfFile[face]).GetRow<float>(row)[10], 1 + face + row, 0.05);
        }
    }
    EXPECT_EQ(mask.GetFace(CubeFaceOfFile[1]).GetRow(100)[6], 2 + 100);
}

TEST_F(Layers, APackageWithoutRangeFilesHasNoDepth)
{
    AddPackageSetup();
    WriteFile(outside / "range_0_1.rng", "1234");
    fs::create_directory_symlink(outside, root / "A/link");
    fs::create_directory_symlink(".", root / "A/loop");
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("Brevo data range / depth files missing\nWritng Markups\n"));
}

} // namespace
