/*
 * Checks the face images and XML files that extraction writes for a scan setup's image layers, by
 * comparing them with the synthetic pictures that went in. A test adds encoded layers to the
 * fixture's setup S or to setups of its own, runs Extract, and then reads the results from the
 * folders under root and from printed, the text of the run. Layers have to be added before
 * Extract, and the helpers that read files are of use only after it. Pixel values chosen up front
 * lead to the expected colours, while the size in a file's name tells which layer supplied a face.
 */
#include "ExtractionTest.h"

#include <Images/Pictures.h>
#include <Projects/RoomLayers.h>

#include <omp.h>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <map>
#include <regex>

namespace {

using namespace Tav;
using namespace Testing;
using testing::HasSubstr;
namespace PixelType = ImageIO::PixelType;

class Layers : public ExtractionTest
{
protected:
    /// The red, green and blue of a file's pixel, from 0 to 1, at fractions of its width and height.
    cv::Vec3f ColourIn(const std::string& name, double x, double y) const
    {
        // Both fractions must stay below 1, since 1 would index one past the last row or column.
        // In a face of 64 pixels, 0.25 means pixel 16. Without IMREAD_ANYDEPTH the floats of an
        // .hdr file would be reduced to 8 bits.
        cv::Mat image = cv::imread(root / "S" / name, cv::IMREAD_COLOR | cv::IMREAD_ANYDEPTH);
        // Only 8-bit files are divided by 255. Float files already hold linear values and keep
        // their scale.
        image.convertTo(image, CV_32F, image.depth() == CV_8U ? 1 / 255.0 : 1);
        const auto bgr = image.at<cv::Vec3f>(static_cast<int>(y * image.rows), static_cast<int>(x * image.cols));
        return {bgr[2], bgr[1], bgr[0]};
    }

    /// The colour of a quarter of the test picture.
    static cv::Vec3f Quarter(int row, int column, float brightness = 1)
    {
        // A picture of 2 by 2 has one pixel in each quarter, so row and column select the quarter
        // directly.
        return cv::Vec3f(ColourAt(MakePicture(2, 2, PixelType::Rgb, Kind::F32, brightness), row, column).data());
    }

    /// The names of the first face's files, in the order in which they were announced.
    std::string AnnouncedFiles() const
    {
        // The prefix ends in S/, which drops the lines of other setups, and _0_ then keeps face 0
        // alone. Each name is followed by a space, the last one too, so expected lists also end in
        // one.
        const std::string prefix = "Writing face Image " + (root / "S/").string();
        std::istringstream lines(printed);
        std::string names;
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(prefix) && line.find("_0_") != std::string::npos)
                names += line.substr(prefix.size()) + ' ';
        return names;
    }

    /// The face files that a setup's CubeMapLod.xml names: all it names but the point files.
    Names ListedFaceFiles(const std::string& setupFolder) const
    {
        // The text needs a variable of its own because the regex iterators point into it for as
        // long as the loop runs. Group 1 of a match is the plain text inside an element that has
        // no child elements.
        const std::string text = Xml(setupFolder + "/CubeMapLod.xml");
        const std::regex fileName(">([^<>]+)</>");
        Names names;
        for (auto match = std::sregex_iterator(text.begin(), text.end(), fileName); match != std::sregex_iterator();
             ++match)
            if (!match->str(1).ends_with(".DAT"))
                names.insert(match->str(1));
        return names;
    }

    // Initialised before the test body runs, so S exists in every test of this fixture, even in
    // one that gives it no layers.
    const ProjHier::Setup setup = AddShownSetup("S");
};

/// What a display shows of a linear colour: clamped, and encoded with the sRGB curve.
cv::Vec3f Srgb(cv::Vec3f linear)
{
    // The curve is a straight line up to 0.0031308 and a power function above. A linear 0.5
    // becomes 1.055 * 0.5^(1/2.4) - 0.055, about 0.735, while 2 is first clamped to 1 and stays
    // there.
    for (int channel = 0; channel < 3; ++channel)
    {
        const float value = std::clamp(linear[channel], 0.0f, 1.0f);
        linear[channel] = value <= 0.0031308f ? 12.92f * value : 1.055f * std::pow(value, 1 / 2.4f) - 0.055f;
    }
    return linear;
}

/// Grey faces of one value.
Cubemap Plain(uint64_t size, uint8_t value, int32_t kind = Kind::U8)
{
    const Cubemap cube = MakeCubemap(size, PixelType::Grey, kind);
    // The value is written to bytes, not to pixels: 0x12 in 16-bit faces gives pixels of 0x1212. A
    // single memset from row 0 fills the face, which relies on its rows lying one after another
    // without gaps.
    for (int face = 0; face < 6; ++face)
        std::memset(cube.GetFace(face).GetRow(0), value, cube.GetFace(face).GetSizeInBytes());
    return cube;
}

// Gives one setup six kinds of layer in different sizes and codecs, then checks the order of the
// files, their number, their orientation and the metadata that reaches the XML.
TEST_F(Layers, ComeOutFaceByFaceInTheirColours)
{
    // The diagonal matrix and the temperature are set before encoding, so they travel inside the
    // layer's bytes and must be found again in CubeMapMeta.xml at the end.
    Cubemap hdr = MakeCubemap(32, PixelType::Bgre), infrared = Plain(8, 0x12, Kind::U16);
    hdr.GetMetadata().Set("Rwb", std::array<double, 9>{2, 0, 0, 0, 3, 0, 0, 0, 4});
    infrared.GetMetadata().Set("TemperatureMax", 120.5f);
    AddLayer(setup, "camera", Encode(MakeCubemap(64), "jpg"));
    AddLayer(setup, "hdr", Encode(hdr, "jxr", PixelType::Bgre));
    AddLayer(setup, "ir", Encode(infrared, "png"));
    AddLayer(setup, "displayir", Encode(MakeCubemap(48), "jxr"));
    AddLayer(setup, "scanintensity", Encode(Plain(16, 255), "png"));
    AddLayer(setup, "scandepth", Encode(Plain(16, 0, Kind::F32), "jxr"));
    ASSERT_OK(Extract());

    // A face comes first in its own size and then at 512, 256 and 128, even where that means
    // enlarging it. Intensity is the exception: its hue images are announced between its own
    // full-size face and that face's resized copies. The depth layer announces no image.
    EXPECT_EQ(AnnouncedFiles(),
              "Img_0_64.JPG Img_0_512.JPG Img_0_256.JPG Img_0_128.JPG hdr_0_32.hdr hdr_0_512.hdr hdr_0_256.hdr "
              "hdr_0_128.hdr ir_0_8.png ir_0_512.png ir_0_256.png ir_0_128.png displayir_0_48.jpg displayir_0_512.jpg "
              "displayir_0_256.jpg displayir_0_128.jpg "
              "scanintensity_0_16.JPG intensityhue_0_16.jpg intensityhue_0_512.jpg intensityhue_0_256.jpg "
              "intensityhue_0_128.jpg scanintensity_0_512.JPG scanintensity_0_256.JPG scanintensity_0_128.JPG ");
    // The announced list has 24 names for face 0: four each for Img, hdr, ir and displayir, and
    // eight for intensity with its hues. Six faces make 144, and two more files in the folder are
    // not faces.
    EXPECT_EQ(FilesIn("S").size(), 6 * 24 + 2);

    // Left, Front, Right, Back, Top and Bottom are -X, +Y, +X, -Y, +Z and -Z.
    const int cubeFaces[] = {2, 0, 3, 1, 4, 5};
    for (int face = 0; face < 6; ++face)
    {
        // The loop variable is a copy, so the # can be replaced by the face's digit. Each face has
        // a brightness of its own, which exposes swapped faces, and comparing the upper with the
        // lower left quarter exposes a flipped one.
        for (std::string name : {"Img_#_64.JPG", "hdr_#_32.hdr", "hdr_#_128.hdr", "displayir_#_256.jpg"})
        {
            name[name.find('#')] = static_cast<char>('0' + face);
            const float brightness = FaceBrightness(cubeFaces[face]);
            EXPECT_LT(cv::norm(ColourIn(name, 0.25, 0.25) - Quarter(0, 0, brightness)), 0.05) << name;
            EXPECT_LT(cv::norm(ColourIn(name, 0.25, 0.75) - Quarter(1, 0, brightness)), 0.05) << name;
        }
    }
    // Full intensity, 255, lies at the blue end of the hue scale.
    EXPECT_LT(cv::norm(ColourIn("intensityhue_2_16.jpg", 0.5, 0.5) - cv::Vec3f(0, 0, 1)), 0.02);
    // Both bytes of each pixel were set to 0x12. A uniform face keeps its value when resized, so
    // the enlarged copy must match exactly as well, and in 16 bits.
    for (const char* name : {"S/ir_5_8.png", "S/ir_5_128.png"})
        EXPECT_EQ(cv::imread(root / name, cv::IMREAD_UNCHANGED).at<uint16_t>(7, 7), 0x1212) << name;
    EXPECT_THAT(Xml("S/CubeMapMeta.xml"),
                testing::AllOf(HasSubstr(">2 0 0 0 3 0 0 0 4<"), HasSubstr("Max>120.500000<")));
}

// One case for FlatLayer: the layer's name, the pixel format and number type of its panorama, and
// the codec that encodes it.
struct FlatPanorama
{
    const char* layer;
    int32_t pixelType;
    int32_t kind;
    const char* imageType;
};

// Joins the fixture to the parameter, so every case gets its own project with an empty setup S.
class FlatLayer : public Layers, public testing::WithParamInterface<FlatPanorama>
{};

TEST_P(FlatLayer, IsSampledInItsTrueColours)
{
    const auto [layer, pixelType, kind, imageType] = GetParam();
    AddLayer(setup, layer, Encode(MakePicture(128, 64, pixelType, kind), imageType, pixelType));
    ASSERT_OK(Extract());

    // The panorama's left half lies around -X, and its right half around +X.
    const std::string prefix = layer == std::string("hdr") ? "hdr_" : "Img_", type = prefix == "hdr_" ? ".hdr" : ".JPG";
    // Face 0 looks towards -X and shows the picture's left column, and face 2 the right one.
    // Heights of 0.2 and 0.8 fall in the upper and lower row of quarters.
    EXPECT_LT(cv::norm(ColourIn(prefix + "0_64" + type, 0.5, 0.2) - Quarter(0, 0)), 0.05);
    EXPECT_LT(cv::norm(ColourIn(prefix + "0_128" + type, 0.5, 0.8) - Quarter(1, 0)), 0.05);
    EXPECT_LT(cv::norm(ColourIn(prefix + "2_64" + type, 0.5, 0.2) - Quarter(0, 1)), 0.05);

    // Without a camera layer, the HDR colours stand in for it as a display shows them.
    if (prefix == "hdr_")
    {
        // The .hdr files hold linear values but the JPEG holds display values, so the expected
        // colour has to pass through Srgb before the two can be compared.
        EXPECT_LT(cv::norm(ColourIn("Img_0_64.JPG", 0.5, 0.2) - Srgb(Quarter(0, 0))), 0.05);
        EXPECT_LT(cv::norm(ColourIn("Img_2_128.JPG", 0.5, 0.8) - Srgb(Quarter(1, 1))), 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Extraction, FlatLayer,
                         testing::Values(FlatPanorama{"camera", PixelType::Rgb, Kind::U8, "jxr"},
                                         FlatPanorama{"camera", PixelType::Rgb, Kind::U8, "jpg"},
                                         FlatPanorama{"camera", PixelType::Rgba, Kind::U8, "png"},
                                         FlatPanorama{"hdr", PixelType::Bgre, Kind::U8, "jxr"},
                                         FlatPanorama{"hdr", PixelType::Rgb, Kind::F32, "jxr"},
                                         FlatPanorama{"hdr", PixelType::Rgb, Kind::F32, "hdr"}));

// The matrix belongs to the panorama, not to a cube map, so it has to survive the conversion into
// faces as well as the encoding.
TEST_F(Layers, FromAFlatHdrPanoramaKeepItsWhiteBalance)
{
    Matrix panorama = MakePicture(16, 8, PixelType::Rgbe);
    panorama.GetMetadata().Set("Rwb", std::array<double, 9>{2, 0, 0, 0, 3, 0, 0, 0, 4});
    AddLayer(setup, "hdr", Encode(panorama, "jxr", PixelType::Rgbe));
    ASSERT_OK(Extract());
    EXPECT_THAT(Xml("S/CubeMapMeta.xml"), HasSubstr(">2 0 0 0 3 0 0 0 4<"));
}

TEST_F(Layers, FromALargePanoramaStopAt2048)
{
    // The height of 2049 is just above the limit. The smaller copies start at half of 2048 here,
    // so there is no file of 128.
    AddLayer(setup, "camera", Encode(MakePicture(2100, 2049, PixelType::Grey), "bmp"));
    ASSERT_OK(Extract());
    EXPECT_EQ(AnnouncedFiles(), "Img_0_2048.JPG Img_0_1024.JPG Img_0_512.JPG Img_0_256.JPG ");
}

TEST_F(Layers, StandInForACameraThatDoesNotDecode)
{
    // Only the file's name changes, not its folder's.
    root = folder / "scanintensity";
    AddLayer(setup, "camera", "no picture, though long enough to be one");
    AddLayer(setup, "ir", "no cube map, though long enough to be one");
    AddLayer(setup, "displayir", Encode(MakeCubemap(48), "jpg"));
    AddLayer(setup, "scanintensity", Encode(Plain(16, 102), "png"));
    ASSERT_OK(Extract());

    // The thermal picture stood in first, and its face of full size stays beside them.
    EXPECT_EQ(FilesIn("S", "Img_3"),
              (Names{"Img_3_16.JPG", "Img_3_48.JPG", "Img_3_128.JPG", "Img_3_256.JPG", "Img_3_512.JPG"}));
    for (const char* name : {"Img_3_16.JPG", "Img_3_128.JPG"})
        EXPECT_LT(cv::norm(ColourIn(name, 0.25, 0.25) - cv::Vec3f::all(0.4f)), 0.01) << name;
    EXPECT_THAT(Xml("S/CubeMapLod.xml"),
                testing::AllOf(HasSubstr("<ox:Cube level='0' resolution='16'>"), testing::Not(HasSubstr("<ox:ir"))));
}

TEST_F(Layers, StandInForAMissingCameraOnlyWithFilesThatExist)
{
    const auto hdr = [] { return Encode(MakeCubemap(64, PixelType::Bgre), "jxr", PixelType::Bgre); };
    const auto infrared = [] { return Encode(Plain(8, 0x12, Kind::U16), "png"); };
    const auto display = [] { return Encode(MakeCubemap(48), "jpg"); };
    const auto intensity = [] { return Encode(Plain(16, 102), "png"); };
    const struct
    {
        const char* setup;
        std::vector<std::pair<const char*, std::string>> layers;
        int cameraSize; // That of the last layer that stands in.
    } cases[] = {
        {"HdrOnly", {{"hdr", hdr()}}, 64},
        {"InfraredFirst", {{"ir", infrared()}, {"displayir", display()}}, 48},
        {"HdrAndInfrared", {{"hdr", hdr()}, {"ir", infrared()}, {"displayir", display()}}, 48},
        {"Intensity", {{"hdr", hdr()}, {"ir", infrared()}, {"scanintensity", intensity()}}, 16},
    };
    for (const auto& [name, layers, cameraSize] : cases)
    {
        const ProjHier::Setup each = AddShownSetup(name);
        for (const auto& [layer, bytes] : layers)
            AddLayer(each, layer, bytes);
    }
    ASSERT_OK(Extract());

    for (const auto& [name, layers, cameraSize] : cases)
    {
        const Names listed = ListedFaceFiles(name), present = FilesIn(name);
        Names missing;
        std::ranges::set_difference(listed, present, std::inserter(missing, missing.end()));
        EXPECT_EQ(missing, Names{}) << name;
        EXPECT_TRUE(listed.contains("Img_5_" + std::to_string(cameraSize) + ".JPG")) << name;
    }
}

TEST_F(Layers, StandInForAMissingCameraAlikeOnOneThread)
{
    // One thread takes the steps in whatever order the team starts them, and none of them may wait for another.
    const std::string hdr = Encode(MakeCubemap(64, PixelType::Bgre), "jxr", PixelType::Bgre);
    const std::vector<std::string> setups = {"NoCamera", "BadCamera"};
    for (const std::string& name : setups)
    {
        const ProjHier::Setup each = AddShownSetup(name);
        if (name == "BadCamera")
            AddLayer(each, "camera", "no picture, though long enough to be one");
        AddLayer(each, "hdr", hdr);
        AddLayer(each, "displayir", Encode(MakeCubemap(48), "jpg"));
        AddLayer(each, "scanintensity", Encode(Plain(16, 102), "png"));
    }
    // All but CubeMapMeta.xml, whose id and date are new each time.
    const auto contents = [&] {
        // The key includes the setup's name because both folders contain files of the same names.
        std::map<std::string, std::string> files;
        for (const std::string& name : setups)
            for (const std::string& written : FilesIn(name))
                if (written != "CubeMapMeta.xml")
                    files[name + "/" + written] = ReadFile(root / name / written);
        return files;
    };
    ASSERT_OK(Extract());
    const std::map<std::string, std::string> onAll = contents();
    // Copied now, since the second run replaces the text in printed.
    const std::string printedOnAll = printed;
    EXPECT_TRUE(onAll.contains("NoCamera/Img_5_16.JPG") && onAll.contains("BadCamera/Img_5_16.JPG"));

    // Without this, files left from the first run could pass for output of the second.
    std::filesystem::remove_all(root);
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    const Status onOne = ExtractFile();
    // The thread count applies beyond this test, so it is restored before the assertion, which may
    // leave the function early.
    omp_set_num_threads(threads);
    ASSERT_OK(onOne);
    EXPECT_EQ(printed, printedOnAll);
    const std::map<std::string, std::string> onOneThread = contents();
    // Equal counts, together with every file of the first run being found in the second, mean that
    // neither run has an extra file. The loop compares inside EXPECT_TRUE so that a failure prints
    // the name and not the bytes.
    EXPECT_EQ(onOneThread.size(), onAll.size());
    for (const auto& [name, bytes] : onAll)
        EXPECT_TRUE(onOneThread.contains(name) && onOneThread.at(name) == bytes) << name;
}

/// A cube-map container whose face `odd` comes from `other`: the blocks of the six faces, of the metadata and of the
/// offsets, and in front of them the signature.
std::string WithFaceOf(const std::string& container, const std::string& other, size_t odd)
{
    // The last 64 bytes are eight offsets counted from the start of the container. Block i reaches
    // from table[i] to table[i + 1], so eight offsets bound seven blocks: faces 0 to 5 and the
    // metadata.
    const auto blocks = [](const std::string& bytes) {
        std::array<uint64_t, 8> table;
        std::memcpy(table.data(), bytes.data() + bytes.size() - sizeof table, sizeof table);
        std::array<std::string, 7> found;
        for (size_t block = 0; block < found.size(); ++block)
            found[block] = bytes.substr(table[block], table[block + 1] - table[block]);
        return found;
    };
    std::array<std::string, 7> mixed = blocks(container);
    mixed[odd] = blocks(other)[odd];
    std::string result = "CUBE";
    std::array<uint64_t, 8> table;
    // The odd face may differ in length, which moves every block after it, so all offsets are
    // computed anew. The first is 4, behind the signature; if that block had 100 bytes, the second
    // would be 104.
    for (size_t block = 0; block < mixed.size(); ++block)
    {
        table[block] = result.size();
        result += mixed[block];
    }
    // The end of the metadata, which is also where the table itself begins.
    table[7] = result.size();
    return result.append(reinterpret_cast<const char*>(table.data()), sizeof table);
}

TEST_F(Layers, OfColourWithAFaceThatDoesNotFitAreLeftOutWithoutAFile)
{
    // The faces are written as they are decoded, and so the layer's files must go again once the odd face shows.
    const auto hdr = [](uint64_t size) { return Encode(MakeCubemap(size, PixelType::Bgre), "jxr", PixelType::Bgre); };
    // Cube face 4 has 32 pixels a side among faces of 64. It is not the first, so good faces
    // precede it.
    const std::string mixed = WithFaceOf(hdr(64), hdr(32), 4);
    const ProjHier::Setup withoutCamera = AddShownSetup("NoCamera");
    AddLayer(setup, "camera", Encode(MakeCubemap(48), "jpg"));
    AddLayer(setup, "hdr", mixed);
    AddLayer(withoutCamera, "hdr", mixed);
    AddLayer(withoutCamera, "displayir", Encode(MakeCubemap(16), "jpg"));
    ASSERT_OK(Extract());

    EXPECT_EQ(FilesIn("S", "hdr"), Names{});
    // With a camera, its own faces remain. Without one, displayir stands in below with its size of
    // 16, and no Img_4_64.JPG from the rejected hdr layer may be left.
    EXPECT_EQ(FilesIn("S", "Img_4"), (Names{"Img_4_48.JPG", "Img_4_128.JPG", "Img_4_256.JPG", "Img_4_512.JPG"}));
    EXPECT_EQ(FilesIn("NoCamera", "hdr"), Names{});
    EXPECT_EQ(FilesIn("NoCamera", "Img_4"), (Names{"Img_4_16.JPG", "Img_4_128.JPG", "Img_4_256.JPG", "Img_4_512.JPG"}));
    EXPECT_THAT(printed, testing::Not(HasSubstr("/hdr_")));
    for (const char* name : {"S", "NoCamera"})
        EXPECT_THAT(Xml(std::string(name) + "/CubeMapLod.xml"), testing::Not(HasSubstr("hdr"))) << name;
}

TEST_F(Layers, StandInForAMissingCameraWithTheColoursOfHdr)
{
    AddLayer(setup, "hdr", RenderCubeLayer("hdr", {}, 64));
    ASSERT_OK(Extract());

    // OpenCV reads the HDR faces as linear blue, green and red.
    const auto mean = [&](const std::string& name, bool linear) {
        cv::Mat image = cv::imread(root / "S" / name, cv::IMREAD_COLOR | cv::IMREAD_ANYDEPTH);
        image.convertTo(image, CV_32F, linear ? 1 : 1 / 255.0);
        if (linear)
            image.forEach<cv::Vec3f>([](cv::Vec3f& pixel, const int*) { pixel = Srgb(pixel); });
        const cv::Scalar bgr = cv::mean(image);
        return cv::Vec3f(static_cast<float>(bgr[2]), static_cast<float>(bgr[1]), static_cast<float>(bgr[0]));
    };
    for (int face = 0; face < 6; ++face)
    {
        for (const int size : {64, 256})
        {
            const std::string suffix = std::to_string(face) + "_" + std::to_string(size);
            const cv::Vec3f shown = mean("Img_" + suffix + ".JPG", false), hdr = mean("hdr_" + suffix + ".hdr", true);
            // Two black faces would also agree with each other, so the picture must show some
            // light.
            EXPECT_GT(shown[0] + shown[1] + shown[2], 0.6f) << suffix;
            // NORM_INF takes the largest difference of the three channels, so each of them has to
            // be within 0.03.
            EXPECT_LT(cv::norm(shown - hdr, cv::NORM_INF), 0.03) << suffix << ": " << shown << " for " << hdr;
        }
    }
}

// A mask blanks intensity where it is 0. Small has the wrong size and Wide has two bytes per
// pixel; both are zero throughout, so applying either would turn the picture black.
TEST_F(Layers, OfIntensityAreBlankedOnlyByAMaskThatFits)
{
    Cubemap holed = Plain(16, 1);
    // With one byte per pixel, 8 * 16 bytes are the upper 8 of 16 rows. Cube face 3 is written as
    // file number 2.
    std::memset(holed.GetFace(3).GetRow(0), 0, 8 * 16);
    const std::pair<const char*, Cubemap> masks[] = {
        {"Holed", holed}, {"Small", Plain(8, 0)}, {"Wide", Plain(16, 0, Kind::U16)}};
    for (const auto& [name, mask] : masks)
    {
        const ProjHier::Setup masked = AddShownSetup(name);
        AddLayer(masked, "scanintensity", Encode(Plain(16, 204), "png"));
        AddLayer(masked, "depthmask", Encode(mask, "png"));
    }
    ASSERT_OK(Extract());

    const auto grey = [&](const std::string& name, int face, double y) {
        // ColourIn looks inside S, so the path climbs out of it first, which needs the folder S to
        // exist. The picture is grey, and one channel is enough.
        return ColourIn("../" + name + "/scanintensity_" + std::to_string(face) + "_16.JPG", 0.5, y)[0];
    };
    // Row 4 lies in the hole and row 12 below it, where 204 / 255 = 0.8 remains. File 3 comes from
    // another cube face and must be untouched.
    EXPECT_NEAR(grey("Holed", 2, 0.25), 0, 0.01);
    EXPECT_NEAR(grey("Holed", 2, 0.75), 0.8, 0.01);
    EXPECT_NEAR(grey("Holed", 3, 0.25), 0.8, 0.01);
    EXPECT_NEAR(grey("Small", 2, 0.25), 0.8, 0.01);
    EXPECT_NEAR(grey("Wide", 2, 0.25), 0.8, 0.01);
    EXPECT_EQ(FilesIn("Holed", "mask"), Names{});
}

TEST_F(Layers, IgnoreSetupMetadataThatLooksLikeEncoderOptions)
{
    PropertyContainer metadata;
    metadata.Set("SubFrame", std::array{0, 0, 4, 4});
    metadata.Set("PixelType", PixelType::Bgr);
    metadata.Set("ImageType", 7);
    metadata.Set("Pyramid", true);
    // S and Odd receive the same layer and differ only in the setup's metadata, so the files of S
    // serve as the reference.
    for (const ProjHier::Setup& each : {setup, AddShownSetup("Odd", {}, metadata)})
        AddLayer(each, "scanintensity", Encode(Plain(16, 255), "png"));
    ASSERT_OK(Extract());

    for (const char* name : {"scanintensity_0_16.JPG", "intensityhue_0_16.jpg", "Img_0_128.JPG"})
        EXPECT_TRUE(ReadFile(root / "Odd" / name) == ReadFile(root / "S" / name)) << name;
}

TEST_F(Layers, OfIntensityMustHaveOneBytePerPixel)
{
    // Unlike a layer that does not decode, a picture that decodes to the wrong pixel size ends the
    // extraction with an error.
    AddLayer(setup, "scanintensity", Encode(Plain(16, 1, Kind::U16), "png"));
    EXPECT_FAILS_WITH(Extract(), "Scan intensity matrix does not hold one byte per pixel");
}

} // namespace
