/*
 * Packs viewer folders that hold point files, or range and validity files, and checks the
 * "scandepth" and "depthmask" layers that come out. Each test has the fixture write a valid setup,
 * then overwrites, cuts, links or removes single files, so those changes must follow the Add call
 * and precede Pack. A depth step that fails does not fail Pack: it shows in the printed lines, in
 * an empty layer and in whether the markups were reached. Expected depths are worked out again
 * from the same generated data that was written.
 */
#include "LayersFixture.h"

namespace {

using namespace Testing::CreationLayers;

// The mask is 20 pixels wide and the point faces are 16, so this also covers the margin that no
// point reaches.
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
        // The copied files are asked for by file number, whereas the faces of the decoded layers
        // are found through CubeFaceOfFile.
        ASSERT_OK(SetupInternal::GetVistrelDatFileAccessHandle(setups[0], face, points, "rb"));
        ASSERT_OK(SetupInternal::GetVistrelMaskFileAccessHandle(setups[0], face, image, "rb"));
        EXPECT_EQ(ReadBytes(points), ReadFile(root / "A" / PointFileName(face)));
        EXPECT_EQ(ReadBytes(image), ReadFile(root / ("A/Img_" + std::to_string(face) + "_1024.PNG")));

        const PointFile source = MakeSampleFace(scan, face);
        // The range is divided into 2^rangeBits steps: from 1 to 9 with 3 bits a step is 1, and
        // code 2 means 1 + 2 * 1 = 3.
        const double step = (source.maxRange - source.minRange) / std::pow(2, source.rangeBits);
        for (int pixel = 0; pixel < 400; ++pixel)
        {
            const int row = pixel / 20, column = pixel % 20;
            // Pixel 47 is row 2, column 7 and takes code 2 * 16 + 7 = 39. Pixel 37 is row 1,
            // column 17, beyond the points, and counts as code 0, which means no point.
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
    // The fixed seed gives the same gaps in every run.
    std::mt19937 random(14);
    std::array<PointFile, 6> sources;
    for (int face = 0; face < 6; ++face)
    {
        sources[face] = MakeSampleFace({.faceSize = Width}, face);
        // Code 0 marks a missing point, whose neighbours must keep their depth although it drops
        // to 0 beside them.
        for (uint32_t& code : sources[face].rangeCodes)
            code = random() % 10 == 0 ? 0 : code;
        // Replaces the complete point files that the setup came with.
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
        // Decodes the stored bytes a second time with jxrlib, so that agreement between the
        // project's own writer and reader is not the only evidence.
        const Matrix theirs = DecodedByJxrlib(FaceOfContainer(container, CubeFaceOfFile[face]));
        ASSERT_EQ(theirs.GetTypeSpec(), TypeInfo::Of<float>());
        EXPECT_LT(WorstDepthError(sources[face], theirs), 0.001) << "face " << face << ", as jxrlib decodes it";
    }
}

TEST_F(Layers, APixelWhoseRangeIsNoDistanceHasNoDepth)
{
    AddScannedSetup(16);
    PointFile negative = MakeSampleFace(scan, 4);
    // Every code of this face now gives a range between -9 and -1, so even pixels that have a
    // point must end with depth 0 and mask 0.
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
    // The file sizes differ so that the width is refused both with an empty point file and with a
    // very long one.
    for (const auto& [width, pointFileSize] : cases)
    {
        // Lists "Alt_" files for copying, while the depth is still read from the "Pnt_" names.
        AddScannedSetup(16, "Alt_");
        WriteFaces("A/Alt_", "_1024.DAT", [](int) { return "points"; });
        // A PNG keeps its width in the four bytes from offset 16, hence the 16 fillers. The length
        // goes to append because the bytes may include zeros, which would end a C string.
        Write("A/Img_0_1024.PNG", std::string(16, 'x').append(width, 4).append(40000, 'x'));
        fs::resize_file(root / "A/Pnt_0_1024.DAT", pointFileSize); // Not listed, and so not copied.
        // Packing succeeds all the same; only the depth and what follows it in this setup are
        // given up.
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
    // The header stays whole and the end is lost, so the face fails after its header line is
    // printed.
    fs::resize_file(damaged, fs::file_size(damaged) - 20);
    ASSERT_OK(Pack());

    std::string expected;
    // Faces 0 and 1 are read completely and print four lines each.
    for (const int face : {0, 1})
    {
        const std::string path = (root / "A" / PointFileName(face)).string();
        expected += "Reading Cube face " + std::to_string(face) + "\nReading header " + path + "\nReading Range bits " +
                    path + "\nReading Delta bits " + path + "\n";
    }
    // Face 2 gets only its first two lines, and face 3 must not appear even if it was read at the
    // same time.
    EXPECT_THAT(printed, HasSubstr(expected + "Reading Cube face 2\nReading header " + damaged + "\n"));
    EXPECT_THAT(printed, Not(HasSubstr("Reading Cube face 3")));
    EXPECT_THAT(printed, HasSubstr("Failed to write depth cubemap for setup " + (root / "A").string() + ": \n"));
    EXPECT_TRUE(ReadLayer(setups[0], "scandepth").IsEmpty());
}

TEST_F(Layers, ALayerThatFailsLeavesTheDepthUnsaid)
{
    // The depth is made beside the image layers, but neither printed nor stored when one of those ends the setup.
    const std::string files = Faces("Img_", ".JPG") + Faces("Pnt_", "_1024.DAT", "ox:Depth");
    // The hdr level names files that do not exist, which makes that layer fail after the camera
    // layer was stored.
    AddSetup("A",
             {.name = "A",
              .levels = Element("ox:Cube", files, "level='0' resolution='32'") + Level("ox:hdr", "none_", ".hdr")});
    WritePictures("A/Img_", ".JPG", "jpg");
    WriteSampleScan(root / "A", scan);
    // Point files and masks are complete, so nothing but the hdr failure can explain the absent
    // depth.
    WriteFaces("A/Img_", "_1024.PNG", [&](int) { return Encode(MakePicture(16, 16), "png"); });
    ASSERT_OK(Pack());

    EXPECT_THAT(printed, HasSubstr("Failed to write hdr layer for setup "));
    // Texts must match the printed ones letter for letter, "Writng" included.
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
    // The header claims faces of 4096 while the file holds the codes of a small one.
    hollow.faceSize = 4096;
    Write("A/Pnt_3_1024.DAT", EncodePointFile(hollow));
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("Pnt_3_1024.DAT gives the faces an impossible width: 4096\n"));
    // The width is refused before the reading of any face is announced.
    EXPECT_THAT(printed, Not(HasSubstr("Reading Cube face")));

    // The file grows to 6 MiB, which is 3 bits for each of the 4096 * 4096 pixels, and the same
    // header is now accepted. The depth still has the 16 pixels of the mask.
    fs::resize_file(root / "A/Pnt_3_1024.DAT", 6 << 20);
    ASSERT_OK(Pack());
    EXPECT_EQ(ReadLayer(setups[0], "scandepth").GetFaceSize(), 16u);
}

TEST_F(Layers, AListThatNamesNoPointFilesCountsAsHavingNone)
{
    AddSetup("A", {.name = "A", .levels = Level("ox:Cube", "Img_", ".JPG")});
    WritePictures("A/Img_", ".JPG", "jpg");
    ASSERT_OK(Pack());
    // The markups follow directly on the check, so no line of the depth step lies between.
    EXPECT_THAT(printed, HasSubstr("check setup has dat file \nWritng Markups\n"));
}

TEST_F(Layers, PointFilesOutsideTheFolderAreNotRead)
{
    WriteSampleScan(outside, scan);
    // From root/A the listed path leads to `outside`, where whole point files lie. Reading them
    // would work, so only the refusal to leave the folder explains the missing resource.
    AddScannedSetup(16, "../../outside/Pnt_");
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("Missing dat file "));
    EXPECT_FALSE(SetupInternal::HasVistrelDatResource(project, setups[0].GetId()));

    // The depth comes from the files with the usual names, whatever is listed.
    AddScannedSetup(16, "Alt_");
    WriteFaces("A/Alt_", "_1024.DAT", [](int) { return "points"; });
    // The link can be made only once the name is free.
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
        // Four floats make a 2 x 2 face. Face 5 gets 11 bytes, two whole floats and a part of the
        // third, so its last pixel has no range.
        return std::string(reinterpret_cast<const char*>(ranges), face == 5 ? 11 : 16);
    });
    WriteFaces("A/validity_", "_2.vld", [](int face) { return std::string{0, 1, 1, static_cast<char>(7 + face)}; });
    // Face 4 loses its validity but not its ranges: its mask is 0 while its depth of 14 remains.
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
        // The mask holds the validity byte itself, not just 0 or 1.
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
        // The range grows by 1 with each row, so a row put in the wrong place is off by far more
        // than the tolerance of 0.05.
        for (int pixel = 0; pixel < Width * Width; ++pixel)
            ranges[pixel] = 1.0f + face + pixel / Width;
        return std::string(reinterpret_cast<const char*>(ranges.data()), ranges.size() * sizeof(float));
    });
    WriteFaces("A/validity_", "_150.vld", [](int face) {
        std::string valid;
        for (int pixel = 0; pixel < Width * Width; ++pixel)
            valid += static_cast<char>(1 + face + pixel / Width % 200);
        // Cuts the file after seven pixels of row 100.
        return face == 1 ? valid.substr(0, 100 * Width + 7) : valid;
    });
    ASSERT_OK(Pack());

    const Cubemap depth = ReadLayer(setups[0], "scandepth"), mask = ReadLayer(setups[0], "depthmask");
    ASSERT_EQ(depth.GetFaceSize(), uint64_t{Width});
    for (int face = 0; face < 6; ++face)
    {
        // Rows 63 and 64 lie on either side of a multiple of 64, row 100 is where the validity of
        // face 1 breaks off, and 149 is the last.
        for (const int row : {0, 63, 64, 100, 149})
        {
            SCOPED_TRACE(testing::Message() << "face " << face << ", row " << row);
            const uint8_t valid = face == 1 && row >= 100 ? 0 : 1 + face + row % 200;
            EXPECT_EQ(mask.GetFace(CubeFaceOfFile[face]).GetRow(row)[10], valid);
            EXPECT_EQ(mask.GetFace(CubeFaceOfFile[face]).GetRow(row)[Width - 1], valid);
            EXPECT_NEAR(depth.GetFace(CubeFaceOfFile[face]).GetRow<float>(row)[10], 1 + face + row, 0.05);
        }
    }
    // Column 6 is the last byte left in the cut file, so a row that is only partly there keeps
    // what it has.
    EXPECT_EQ(mask.GetFace(CubeFaceOfFile[1]).GetRow(100)[6], 2 + 100);
}

TEST_F(Layers, APackageWithoutRangeFilesHasNoDepth)
{
    AddPackageSetup();
    // Four bytes are one float, the right size for a face of one pixel, so the name and length
    // give no reason to refuse it.
    WriteFile(outside / "range_0_1.rng", "1234");
    fs::create_directory_symlink(outside, root / "A/link");
    // A search that followed links would find this folder inside itself again and again.
    fs::create_directory_symlink(".", root / "A/loop");
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("Brevo data range / depth files missing\nWritng Markups\n"));
}

} // namespace
