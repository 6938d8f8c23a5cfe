/*
 * Packs setups whose layers are made from six face pictures each, and checks the stored cube maps
 * and the messages. A test writes the faces, lists the layers with AddSetup(), calls Pack() and
 * reads the result with ReadLayer(). The order of the levels matters: the first layer that cannot
 * be written ends the layers of its setup, while those before it stay and Pack() still succeeds.
 * Each face has its own brightness, so a swapped face shows as a wrong one.
 */
#include "LayersFixture.h"

namespace {

using namespace Testing::CreationLayers;

// Five layers cover 8-bit, 16-bit and floating-point faces, and one of them has its faces in a
// subfolder of the setup.
TEST_F(Layers, KeepTheirColoursFaceOrderAndSettings)
{
    // No file of this coarser level is ever written. The pack succeeds and the faces are 32 pixels
    // wide, not 16, so only level 0 is read.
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
        // Checked with ASSERT, so that no face is taken from a cube map that is empty or of
        // another size.
        ASSERT_EQ(cube.GetFaceSize(), 32u) << layer;
        // Files count in another order than the cube map does: file 0, for one, must turn up as
        // face 2. The tolerance of 0.05 leaves room for the loss in JPEG.
        for (int face = 0; face < 6; ++face)
            EXPECT_LT(DistanceFromPicture(cube.GetFace(CubeFaceOfFile[face]), FaceBrightness(face)), 0.05)
                << layer << ' ' << face;
    }
    const Cubemap hdr = ReadLayer(setups[0], "hdr"), ir = ReadLayer(setups[0], "ir");
    // Floating-point colour is stored in four bytes a pixel, with an exponent that the channels
    // share.
    EXPECT_EQ(hdr.GetFace(0).GetTypeSpec(), TypeInfo::Of<uint8_t>(4));
    EXPECT_THAT((hdr.GetMetadata().GetOr<std::array<double, 9>>("Rwb")),
                testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 1e-5));
    // Infrared faces keep their 16 bits and three channels, so their values are not cut down to 8
    // bits.
    EXPECT_EQ(ir.GetFace(0).GetTypeSpec(), TypeInfo::Of<uint16_t>(3));
    EXPECT_EQ(ir.GetMetadata().GetOr<float>("TemperatureMin"), -20.5f);
    EXPECT_EQ(ir.GetMetadata().GetOr<float>("TemperatureMax"), 120.0f);
}

// The prefixes try an absolute path outside, an absolute path to the setup's own folder, two ways
// up through "..", a link that leads out, and a name of 5000 characters. The second is refused
// although its files exist, so a face must be named relative to its setup.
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
        // This layer has the same good files as the camera layer. It is empty only because the hdr
        // layer before it failed.
        EXPECT_TRUE(ReadLayer(setups[0], "ir").IsEmpty());
        // The failure in A does not reach the other setup.
        EXPECT_FALSE(ReadLayer(setups[1], "camera").IsEmpty());
    }
}

// Three packs move the failure one layer further each time: to hdr, then to scanintensity, then to
// the level that cannot be read.
TEST_F(Layers, EndWithTheFirstThatFailsAndSayNothingOfThoseAfterIt)
{
    // All are decoded and encoded at once, but what is stored and printed is what storing them in turn gives.
    WritePictures("A/", ".jpg", "jpg");
    WritePictures("A/hdr_", ".hdr", "hdr", Kind::F32);
    const std::string hdr = Level("ox:hdr", "hdr_", ".hdr"), intensity = Level("ox:scanintensity", "", ".jpg");
    // The resolution is not a number, so reaching this level throws. It stands last in each pack,
    // and a pack that succeeds shows that the layers after a failure are not looked at.
    const std::string unreadable = Element("ox:ir", Faces("", ".jpg"), "level='0' resolution='x'");
    const auto pack = [&](const std::string& levels) {
        AddSetup("A", {.name = "A", .levels = Level("ox:Cube", "", ".jpg") + levels + unreadable});
        return Pack();
    };
    const auto failedToWrite = [&](const std::string& layer) {
        return "Failed to write " + layer + " layer for setup " + (root / "A").string() + ": ";
    };

    // Both layers lack their files, but only the first of them may be named in the output.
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
    // A setup whose layer fails does not get as far as its markups either.
    EXPECT_FALSE(ReachedTheMarkups());

    // All layers before it are good now, so the unreadable level is reached, and its error leaves
    // Pack() as an exception and not as a failed result.
    EXPECT_THROW(pack(hdr + intensity).IgnoreFailure(), std::exception);
}

// One face in each case has another size, is not square or has another pixel type. In the cases
// with file 2 it is the other five that disagree with the first.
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
        // Writes all six faces again, which also replaces the odd one of the case before, so that
        // each case has just one.
        WritePictures("A/hdr_", ".hdr", "hdr", Kind::F32);
        // The name stays .hdr even for JPEG bytes. They still decode, so the kind of picture is
        // told from its content.
        Write("A/hdr_" + std::to_string(face) + ".hdr", Encode(picture, imageType));
        AddSetup("A", {.name = "A", .levels = Level("ox:Cube", "", ".jpg") + Level("ox:hdr", "hdr_", ".hdr")});
        ASSERT_OK(Pack());
        EXPECT_THAT(printed, HasSubstr("Failed to write hdr layer for setup " + (root / "A").string() + ": ")) << face;
        // Tells this failure from one in decoding: each face is readable by itself, and only the
        // set of six is refused.
        EXPECT_THAT(printed, Not(HasSubstr("Failed to decode"))) << face;
        EXPECT_FALSE(ReadLayer(setups[0], "camera").IsEmpty());
        EXPECT_TRUE(ReadLayer(setups[0], "hdr").IsEmpty());
    }
}

// Only the header is changed. It claims 2056 x 2056 pixels, over four million, while the data
// still holds 32 x 32, which is 1024.
TEST_F(Layers, AFaceThatClaimsMorePixelsThanItHoldsIsNotDecoded)
{
    AddSetup("A", {.name = "A", .levels = Level("ox:Cube", "", ".jpg")});
    std::string jpeg = Encode(MakePicture(32, 32), "jpg");
    // After the marker FF C0 of a baseline frame come two bytes of length and one of precision, so
    // height and width start at offset 5 with two bytes each. 0x0808 is 8 * 256 + 8 = 2056.
    jpeg.replace(jpeg.find("\xFF\xC0") + 5, 4, "\x08\x08\x08\x08"); // 2056 x 2056
    WriteFaces("A/", ".jpg", [&](int) { return jpeg; });
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("Failed to decode image for layer camera\n"));
}

// The name says JPEG but the bytes are JPEG XR, and that format is refused by its content.
TEST_F(Layers, AFaceInJpegXrIsNotDecoded)
{
    AddSetup("A", {.name = "A", .levels = Level("ox:Cube", "", ".JPG")});
    WritePictures("A/", ".JPG", "jxr");
    ASSERT_OK(Pack());
    EXPECT_THAT(printed, HasSubstr("Failed to decode image for layer camera\n"));
}

} // namespace
