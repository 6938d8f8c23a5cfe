/*
 * Converts packages with a single setup and checks the images, copied files, layer list and
 * printed lines that come of its layers. A test writes raw face blobs, describes their type and
 * width in the metadata with Describe, optionally adds a definition, and then converts. Blob and
 * description are independent, so a test can make them disagree on purpose. Images are compared by
 * their mean colour, which is enough because each face has one colour. Later steps of a test often
 * reuse the blobs written by earlier ones.
 */
#include "PackageTest.h"

#include <Support/Limits.h>

#include <opencv2/imgcodecs.hpp>

namespace Tav::Brevo480Vistrel {
namespace {

// The position in this list is the face number in the output names: face 3, for instance, is read
// from "negy".
constexpr const char* BlobNames[] = {"negx", "posy", "posx", "negy", "posz", "negz"};
constexpr int Width = 4;

/// Packages of one setup, "s", with faces of one colour each.
class Layers : public PackageTest
{
protected:
    // Repeats the raw bytes of one pixel. A count other than 16 gives a blob that is too short or
    // too long for a face of Width.
    template <class T>
    void WriteFace(const char* layer, int face, std::vector<T> pixel, int pixelCount = Width * Width)
    {
        std::string bytes;
        for (int index = 0; index < pixelCount; ++index)
            bytes.append(reinterpret_cast<const char*>(pixel.data()), pixel.size() * sizeof(T));
        WriteFile(Blob(layer, face), bytes);
    }

    template <class T>
    void WriteFaces(const char* layer, std::vector<T> pixel)
    {
        for (int face = 0; face < 6; ++face)
            WriteFace(layer, face, pixel);
    }

    // One member of the "cubefaces" object. Several are joined with commas and passed to Describe.
    static std::string Format(const char* layer, int bufferType, int width = Width)
    {
        return FormatText(R"("%s": {"bufferType": %d, "width": %d})", layer, bufferType, width);
    }

    void Describe(const std::string& formats, int jobType = 1)
    {
        WriteSetups(R"({"id": "s", "cubefaces": {)" + formats + "}}", jobType);
    }

    // Wraps the slices in a root element, since they are looked for among its direct children.
    void Define(const std::string& slices) { WriteFile(m_setup / "definition.xml", "<any>" + slices + "</any>"); }
    void DefineHdr() { Define(R"(<slice type="color" hdr="true"/>)"); }

    fs::path Blob(const char* layer, int face) const { return m_setup / "cubefaces" / layer / BlobNames[face]; }

    /// The mean red, green and blue of a written face, as OpenCV reads it.
    std::array<double, 3> Color(const std::string& name) const
    {
        // Without the any-depth flag, OpenCV would reduce the .hdr images to 8 bits. It returns
        // the channels as blue, green, red, hence the reversed order below.
        const cv::Mat image = cv::imread(m_target / "s" / name, cv::IMREAD_COLOR | cv::IMREAD_ANYDEPTH);
        EXPECT_FALSE(image.empty()) << name;
        const cv::Scalar mean = cv::mean(image);
        return {mean[2], mean[1], mean[0]};
    }

    // The default tolerance leaves room for JPEG losses and rounding; the .hdr checks pass a much
    // smaller one.
    static auto Near(double red, double green, double blue, double tolerance = 2.5)
    {
        return testing::Pointwise(testing::DoubleNear(tolerance), std::array{red, green, blue});
    }

    // A set, because each layer appears once per level in the list.
    std::set<std::string> ListedLayers() const
    {
        std::set<std::string> names;
        for (const ObXmlNodePtr& level : Element("s/CubeMapLod.xml", {"ox:Cubemaps2"})->getChildren())
            names.insert(level->getName());
        return names;
    }

    // Can be built from m_package because the base class is initialised first.
    fs::path m_setup = m_package / "objects/setups/s";
};

TEST_F(Layers, WritesEveryLayerAndSaysSoInOrder)
{
    // Every face gets its own value, so a mix-up of faces shows. The range and validity blobs are
    // no images at all and must be copied as they are.
    for (int face = 0; face < 6; ++face)
    {
        WriteFace<float>("intensity", face, {0.2f * float(face)});
        WriteFace<uint8_t>("color", face, {uint8_t(40 * face), 100, 220});
        WriteFile(Blob("range", face), std::string("range ") + BlobNames[face]);
        WriteFile(Blob("validity", face), "");
    }
    WriteFaces<uint8_t>("infrared", {255, 100, 0});
    // The layers are described in a different order from the one in which they are processed. The
    // infrared layer claims a width of 2 although its blobs hold 16 pixels, and the surplus is
    // accepted.
    Describe(Format("infrared", 1, 2) + "," + Format("color", 1) + "," + Format("validity", 1, 7) + "," +
             Format("range", 4, 9) + "," + Format("intensity", 4));
    ASSERT_OK(Convert());

    // Face 2 has the intensity 0.4, and 0.4 * 255 is 102. On the hue scale 0 is red and 1 is blue.
    EXPECT_THAT(Color("scanintensity_2_4.JPG"), Near(102, 102, 102));
    EXPECT_THAT(Color("intensityhue_0_512.jpg"), Near(255, 0, 0));
    EXPECT_THAT(Color("intensityhue_5_4.jpg"), Near(0, 0, 255));
    EXPECT_THAT(Color("Img_4_4.JPG"), Near(160, 100, 220));
    EXPECT_THAT(Color("Img_1_128.JPG"), Near(40, 100, 220));
    // Infrared is laid over the intensity of the same face, which is white for face 5 and black
    // for face 0.
    EXPECT_THAT(Color("displayir_5_2.jpg"), Near(234, 185, 153));
    EXPECT_THAT(Color("displayir_0_256.jpg"), Near(81, 32, 0));
    EXPECT_EQ(ReadFile(m_target / "s/range_3_9.rng"), "range negy");
    EXPECT_THAT(ListedLayers(), ElementsAre("ox:Cube", "ox:displayir", "ox:intensityhue", "ox:scanintensity"));
    // Four image layers in four sizes plus one range and one validity file make 18 files a face,
    // or 108 for six. The other five are those of a setup without layers.
    EXPECT_EQ(Listing(m_target / "s").size(), 6 * (4 * 4 + 2) + 5u);

    std::string expected = "Reading metadata\nProcessing setups\nGetting Chromatic adaptation\n"
                           "Missing definitions file\nProcessing layers\n";
    // Builds the lines shared by all layers and asks the given function for those that differ from
    // face to face.
    const auto expectLayer = [&](const char* layer, const auto& linesOfFace) {
        expected += FormatText("Processing Blob %s/cubefaces/%s\nbasePath=%s/s\nIterating over faces\n",
                               m_setup.c_str(), layer, m_target.c_str());
        for (int face = 0; face < 6; ++face)
            expected += "Getting face filename\n" + linesOfFace(face);
    };
    // The first pattern names the file in the "filename=" line, and each pattern then has its four
    // sizes written in turn. The elements are values, not pixels: 16 pixels of three channels
    // count as 48.
    const auto expectImages = [&](const char* layer, int elements, int width, std::vector<const char*> patterns) {
        expectLayer(layer, [&](int face) {
            std::string lines = "filename=" + FormatText(patterns[0], face, width) +
                                FormatText("\nnumElems = %d\nreadFile %s\n", elements, Blob(layer, face).c_str());
            for (const char* pattern : patterns)
                for (const int size : {width, 512, 256, 128})
                    lines += "Writing face Image " + (m_target / "s" / FormatText(pattern, face, size)).string() + "\n";
            return lines;
        });
    };
    expectImages("intensity", 16, 4, {"scanintensity_%d_%d.JPG", "intensityhue_%d_%d.jpg"});
    expectLayer("range", [](int) { return std::string("copying range file\n"); });
    expectLayer("validity", [](int face) { return FormatText("filename=validity_%d_7.vld\ncopying file\n", face); });
    expectImages("color", 48, 4, {"Img_%d_%d.JPG"});
    expectImages("infrared", 48, 2, {"displayir_%d_%d.jpg"});
    // Compares the whole text, so an extra, missing or misplaced line fails.
    EXPECT_EQ(m_printed, expected + "Writing CubeMapMetadatas\n");
}

TEST_F(Layers, ReadsEachBufferType)
{
    const auto expectGrey = [&](int bufferType, double grey) {
        Describe(Format("intensity", bufferType));
        ASSERT_OK(Convert());
        EXPECT_THAT(Color("scanintensity_0_4.JPG"), Near(grey, grey, grey)) << bufferType;
    };
    WriteFaces<uint8_t>("intensity", {30});
    expectGrey(1, 30);
    // 16-bit values are scaled down by 257, as 65535 / 255 = 257.
    WriteFaces<uint16_t>("intensity", {257 * 60});
    expectGrey(2, 60);
    WriteFaces<double>("intensity", {0.5});
    expectGrey(5, 127);
    // A bufferType of 0, 7 or -1 is not refused but read as float, and 0.75 * 255 gives 191.
    WriteFaces<float>("intensity", {0.75f});
    for (const int bufferType : {0, 7, -1})
        expectGrey(bufferType, 191);
}

TEST_F(Layers, StopsAtAnIntensityBlobThatCannotBeUsed)
{
    // Two bytes a pixel give blobs of 32 bytes. A width of 6 needs 36 and fails, and the huge
    // width must not slip through by overflow. The width -4 needs a check of its own, because its
    // square would fit the blob.
    WriteFaces<uint8_t>("intensity", {1, 2});
    const std::string failure = "Failed to read blob " + Blob("intensity", 0).string();
    const std::tuple<int, int, const char*> cases[] = {{1, 6, ": it is shorter than a face"},
                                                       {5, 2147483647, ": it is shorter than a face"},
                                                       {1, 0, ": the layer's width is below 1"},
                                                       {1, -4, ": the layer's width is below 1"},
                                                       {3, 4, ": bufferType 3 cannot be converted"}};
    for (const auto& [bufferType, width, reason] : cases)
    {
        Describe(Format("intensity", bufferType, width));
        EXPECT_FAILS_WITH(Convert(), failure + reason);
        // The first face fails before an image or a list of layers is written.
        EXPECT_TRUE(fs::is_empty(m_target / "s"));
    }

    Describe(Format("intensity", 1));
    // One byte more than a signed 32-bit number can count.
    fs::resize_file(Blob("intensity", 0), uintmax_t{1} << 31);
    EXPECT_FAILS_WITH(Convert(), failure + ": it is too large");
    fs::remove(Blob("intensity", 0));
    EXPECT_FAILS_WITH(Convert(), "BlobFile not found");
    fs::create_directory(Blob("intensity", 0));
    EXPECT_FAILS_WITH(Convert(), failure);
}

TEST_F(Layers, GoesOnWithoutListingAnIncompleteColourOrInfraredLayer)
{
    WriteFaces<float>("color", {0.1f, 0.5f, 0.9f});
    WriteFaces<uint8_t>("infrared", {255, 100, 0});
    fs::remove(Blob("color", 2));
    // The empty intensity entry counts as no intensity layer, so the infrared image has nothing to
    // lie on.
    Describe(Format("color", 4) + "," + Format("infrared", 1) + R"(, "intensity": {})");
    ASSERT_OK(Convert());
    EXPECT_THAT(m_printed,
                HasSubstr("filename=Img_2_4.JPG\nFailed to read Color layer\nBlobFile not found\nProcessing"));
    // The faces before the missing one stay on disk, although the layer is then left out of the
    // list.
    EXPECT_THAT(Color("Img_1_4.JPG"), Near(25, 127, 229));
    EXPECT_FALSE(fs::exists(m_target / "s/Img_3_4.JPG"));
    EXPECT_THAT(Color("displayir_3_4.jpg"), Near(81, 32, 0)); // Over black, for want of an intensity.
    EXPECT_THAT(ListedLayers(), ElementsAre("ox:displayir"));

    // One pixel short in the last face, which is enough to keep the infrared layer off the list
    // too.
    WriteFace<uint8_t>("infrared", 5, {0, 0, 0}, Width * Width - 1);
    ASSERT_OK(Convert());
    EXPECT_THAT(m_printed, HasSubstr("Failed to read displayir layer\nFailed to read blob "));
    EXPECT_THAT(ListedLayers(), ElementsAre());
}

TEST_F(Layers, ThrowsOnAMissingRangeBlob)
{
    // Face 0 alone has a blob. Unlike a missing colour blob, a missing range blob ends the
    // conversion.
    WriteFace<float>("range", 0, {1});
    Describe(Format("range", 4));
    EXPECT_THROW(Convert().IgnoreFailure(), fs::filesystem_error);
}

TEST_F(Layers, ThrowsOnAColourBlobThatCannotBeLookedAtOnlyAfterTheFacesBeforeIt)
{
    // A link to itself cannot be resolved, so looking at face 3 throws: the faces before it are written and said, as
    // if the faces were read and written one after the other.
    WriteFaces<uint8_t>("color", {10, 20, 30});
    fs::remove(Blob("color", 3));
    fs::create_symlink(BlobNames[3], Blob("color", 3));
    Describe(Format("color", 1));
    EXPECT_THROW(Convert().IgnoreFailure(), fs::filesystem_error);
    // Face 3 gets as far as announcing its file name, and nothing may be printed after that.
    EXPECT_THAT(m_printed, testing::EndsWith("Img_2_128.JPG\nGetting face filename\nfilename=Img_3_4.JPG\n"));
    EXPECT_TRUE(fs::exists(m_target / "s/Img_2_4.JPG"));
    EXPECT_FALSE(fs::exists(m_target / "s/Img_3_4.JPG"));
}

TEST_F(Layers, WritesHdrColourBothLinearAndToneMapped)
{
    DefineHdr();
    // Four faces share one colour. Face 4 is far brighter and face 5 black, to show both ends of
    // the scale.
    WriteFaces<float>("color", {0.2f, 0.1f, 0.05f});
    WriteFace<float>("color", 4, {1.5f, 3, 5});
    WriteFace<float>("color", 5, {0, 0, 0});
    // The type says 1 but the blobs hold floats: for HDR colour the stated type is not what
    // decides how they are read.
    Describe(Format("color", 1));
    ASSERT_OK(Convert());

    EXPECT_THAT(m_printed, HasSubstr("Processing Hdr Blob\nnumElems = 48\nreadFile " + Blob("color", 0).string()));
    // The 96 counts the pixels of all six faces, since one gain serves the whole cube. It is 0.5 /
    // 0.2 = 2.5, so a red of 0.2 ends up at 0.5.
    EXPECT_THAT(m_printed,
                HasSubstr("negz\nnumElems = 96\navgLogLum = 0.297767\nhdrgain = 2.500000\ndone splitting\n"));
    EXPECT_THAT(m_printed, HasSubstr("Img_0_128.JPG\nWriting face Image " + (m_target / "s/hdr_0_4.hdr").string()));
    EXPECT_THAT(ListedLayers(), ElementsAre("ox:Cube", "ox:hdr"));
    EXPECT_THAT(Color("hdr_0_4.hdr"), Near(0.5, 0.25, 0.125, 0.005));
    EXPECT_THAT(Color("hdr_4_128.hdr"), Near(3.75, 7.5, 12.5, 0.1));
    EXPECT_THAT(Color("Img_0_4.JPG"), Near(125, 90, 64));
    EXPECT_THAT(Color("Img_5_256.JPG"), Near(0, 0, 0));

    // The job type 0, here that of the setup's own job, adds an offset.
    WriteSetups(R"({"id": "s", "job": {"type": 0}, "cubefaces": {)" + Format("color", 1) + "}}");
    ASSERT_OK(Convert());
    // The offset raises the red of 0.2 to 0.21969, which lowers the gain to about 2.276. The black
    // face shows the offset alone, times that gain.
    const double gain = 0.5 / 0.21969;
    EXPECT_THAT(Color("hdr_5_4.hdr"), Near(0.01969 * gain, 0.010446 * gain, 0.013098 * gain, 0.0005));

    // The setup now stands by itself without a job. A missing type does not count as 0, so black
    // stays black.
    WriteFile(m_package / "metadata.json", R"({"id": "s", "cubefaces": {)" + Format("color", 1) + "}}");
    ASSERT_OK(Convert());
    EXPECT_THAT(Color("hdr_5_4.hdr"), Near(0, 0, 0, 1e-9));
}

TEST_F(Layers, WritesNothingOfHdrColourWithABlobOfTheWrongSize)
{
    DefineHdr();
    WriteFaces<float>("color", {1, 1, 1});
    Describe(Format("color", 4));
    // HDR blobs must match the face exactly, 16 pixels here, while other layers tolerate a
    // surplus. Although just the last face is wrong nothing is written, as all faces are read
    // first.
    for (const auto& [pixelCount, reason] : {std::pair{15, "shorter"}, {17, "longer"}})
    {
        WriteFace<float>("color", 5, {1, 1, 1}, pixelCount);
        EXPECT_FAILS_WITH(Convert(),
                          FormatText("Failed to read blob %s: it is %s than a face", Blob("color", 5).c_str(), reason));
        EXPECT_TRUE(fs::is_empty(m_target / "s"));
    }
}

TEST_F(Layers, FollowsTheDefinition)
{
    // The slices of a definition, whether HDR files are expected, the matrix expected in the
    // metadata, and a piece of the printed text.
    struct Case
    {
        const char* slices;
        bool isHdr;
        const char* rwb;
        const char* line;
    };
    const char* identity = "1 0 0 0 1 0 0 0 1";
    // Nine numbers are used and the rest ignored; they are written in the order 9 6 3 8 5 2 7 4 1.
    // Fewer numbers replace the start of the identity: 2, 3, 4, 5 give 1 0 4 0 1 3 0 5 2. A first
    // slice without an adaptation is overruled by the one after it, while a slice after the
    // numbers changes nothing. "TRUE" and "Color" do not match, and nested slices are not counted.
    const Case cases[] = {
        {R"(<slice type="color" hdr="true" adaptation="1 2 3 4 5 6 7 8 9 10 x"/><slice/>)", true, "9 6 3 8 5 2 7 4 1",
         "numSlices=2\nProcessing layers"},
        {R"(<slice type="color" hdr="true"/><slice type="color" hdr="TRUE" adaptation="2 0x3 4e0 5px "/>)", false,
         "1 0 4 0 1 3 0 5 2", "numSlices=2\nProcessing layers"},
        {R"(<slice type="color" hdr="true"/><slice type="Color" hdr="true" adaptation="2"/>)", false, identity,
         "numSlices=2\nAdaptations not found\n"},
        {R"(<a><slice type="color" hdr="true"/></a>)", false, identity, "numSlices=0\nAdaptations not found\n"},
        {"<unclosed>", false, identity, "Failed to load definitions file\n"}};

    WriteFaces<float>("color", {1, 1, 1});
    Describe(Format("color", 4));
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.slices);
        Define(test.slices);
        ASSERT_OK(Convert());
        EXPECT_EQ(fs::exists(m_target / "s/hdr_0_4.hdr"), test.isHdr);
        EXPECT_EQ(Element("s/CubeMapMeta.xml", {"Opxtav:HdrMeta", "Opxtav:RwbMatrix"})->getText(), test.rwb);
        EXPECT_THAT(m_printed, HasSubstr(test.line));
    }

    // Two blanks in a row enclose an empty piece, which is no number. A number too large for a
    // double throws as well, whereas nan and inf are accepted.
    Define(R"(<slice type="color" adaptation="1  2"/>)");
    EXPECT_THROW(Convert().IgnoreFailure(), std::invalid_argument);
    Define(R"(<slice type="color" adaptation="1e999"/>)");
    EXPECT_THROW(Convert().IgnoreFailure(), std::out_of_range);
    Define(R"(<slice type="color" hdr="true" adaptation="nan inf -1e308"/>)");
    EXPECT_OK(Convert());
}

TEST_F(Layers, FailsWhenAFileCannotBeWrittenInFull)
{
    WriteFaces<float>("intensity", {1});
    WriteFaces<float>("color", {1, 1, 1});
    WriteFaces<float>("infrared", {1, 1, 1});
    // The package is described before the limit starts, as the limit would hit that write too. The
    // message is copied into a string while the limit still holds.
    const auto failureWithRoomFor = [&](rlim_t bytes, const std::string& formats) {
        Describe(formats);
        const Testing::FileSizeLimit limit(bytes);
        return std::string(Convert().GetMessage());
    };

    EXPECT_THAT(failureWithRoomFor(50, ""), HasSubstr("s/CubeMapLod.xml"));
    EXPECT_THAT(failureWithRoomFor(50, Format("intensity", 4)), HasSubstr("s/scanintensity_0_4.JPG"));
    // The 4 pixel image fits into 1500 bytes and the 512 copy does not. An image that cannot be
    // written stops the conversion, unlike a colour blob that cannot be read.
    EXPECT_THAT(failureWithRoomFor(1500, Format("color", 4)), HasSubstr("s/Img_0_512.JPG"));
    EXPECT_THAT(m_printed, HasSubstr("Failed to write face image " + (m_target / "s/Img_0_512.JPG").string()));
    EXPECT_THAT(failureWithRoomFor(50, Format("infrared", 4)), HasSubstr("s/displayir_0_4.jpg"));
    DefineHdr();
    // The JPEG images of the face come first and fit, so the failure is that of the larger .hdr
    // copy.
    EXPECT_THAT(failureWithRoomFor(10000, Format("color", 4)), HasSubstr("s/hdr_0_512.hdr"));
}

} // namespace
} // namespace Tav::Brevo480Vistrel
