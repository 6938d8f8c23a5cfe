/*
 * Checks the functions that write face images, their smaller copies, hue pictures and other
 * images, and the one that copies the viewer's resources into a setup. Most tests build a striped
 * matrix, write it to a temporary folder, and compare the files, the returned status and the
 * printed lines with what the stripes imply. Failures are provoked by the file system or by
 * unsuitable input, and must name the file concerned.
 */
#include "OpxVistrelAdaptor/Folder/FaceImages.h"

#include "OpxVistrelAdaptor/Folder/PublishedResources.h"

#include <ImageIO/Options.h>

#include <Support/CapturedOutput.h>
#include <Support/StatusChecks.h>

#include <gmock/gmock.h>
#include <opencv2/imgcodecs.hpp>

#include <cstring>

namespace {

namespace fs = std::filesystem;
using namespace Tav;
using namespace Tav::VistrelAdaptorUtils;
using testing::HasSubstr;
using Bytes = std::vector<uint8_t>;

/// Columns of these pixels in turn, each `width` wide.
Matrix Stripes(uint64_t size, uint64_t width, const std::vector<Bytes>& pixels)
{
    // The first pixel sets the number of channels for all, so every entry needs the same length.
    // One row is built and then copied to the others.
    const size_t channels = pixels[0].size();
    Matrix image;
    EXPECT_OK(image.SetCapacity(TypeInfo::Of<uint8_t>(channels), size, size));
    // With stripes 32 wide, column 40 gives 40 / 32 = 1, the second pixel. The remainder starts
    // the sequence again after the last one.
    for (uint64_t column = 0; column < size; ++column)
        std::memcpy(image.GetRow(0) + column * channels, pixels[column / width % pixels.size()].data(), channels);
    for (uint64_t row = 1; row < size; ++row)
        std::memcpy(image.GetRow(row), image.GetRow(0), size * channels);
    return image;
}

// Gives each test an empty folder and helpers for reading images back and for composing the lines
// expected in the output.
class FaceImages : public testing::Test
{
protected:
    // Keeps the file's own depth and channels, so .hdr files give floats. Colours arrive as blue,
    // green, red.
    cv::Mat Read(const std::string& name) const { return cv::imread(folder / name, cv::IMREAD_UNCHANGED); }
    std::string Line(const char* text, const char* name) const { return text + (folder / name).string() + '\n'; }

    Testing::TempFolder folder;
    // The left half is red and the right half blue, which makes a mirrored image or swapped
    // channels visible.
    const Matrix redAndBlue = Stripes(64, 32, {{250, 0, 0}, {0, 0, 250}});
};

TEST_F(FaceImages, AreWrittenAtEveryLevelAndAnnouncedInOrder)
{
    // Neither the caller's option nor the face's former codec has a say.
    PropertyContainer options;
    // Both this option and the metadata below name a codec other than JPEG, which the camera layer
    // must be written in regardless.
    options.Set("ImageType", "jxr");
    Matrix face = redAndBlue;
    face.GetMetadata().Set("ImageType", "png");

    Testing::CapturedOutput output;
    const Status status = WriteFaceAtAllLevels(face, folder.Path(), 3, "camera", options);
    const std::string printed = output.Take();
    ASSERT_OK(status);

    std::string expected;
    for (const int size : {64, 512, 256, 128})
    {
        const std::string name = "Img_3_" + std::to_string(size) + ".JPG";
        expected += Line("Writing face Image ", name.c_str());
        // These two bytes open every JPEG file, so the content is tested and not merely the
        // extension.
        EXPECT_THAT(Testing::ReadFile(folder / name), testing::StartsWith("\xFF\xD8"));
        const cv::Mat image = Read(name);
        ASSERT_EQ(image.size(), cv::Size(size, size));
        // Converted to int first, because subtracting bytes saturates at 0 and would hide negative
        // differences. The margin of 6 allows for JPEG loss.
        EXPECT_LT(cv::norm(cv::Vec3i(image.at<cv::Vec3b>(5, 5)) - cv::Vec3i(0, 0, 250)), 6) << name;
        EXPECT_LT(cv::norm(cv::Vec3i(image.at<cv::Vec3b>(5, size - 5)) - cv::Vec3i(250, 0, 0)), 6) << name;
    }
    EXPECT_EQ(printed, expected);
}

TEST_F(FaceImages, OfSharedExponentsAreResizedAsLinearValues)
{
    // Red is 0.75 and 12 in turn. Averaging the bytes would give 3.
    const Matrix face = Stripes(1024, 1, {{192, 96, 0, 128}, {192, 96, 0, 132}});
    // The last two arguments limit the work to the first smaller size, which is why no file of 256
    // may exist.
    ASSERT_OK(WriteSubSampledImages(face, folder.Path(), 0, "hdr", {}, 0, 1));
    const auto pixel = Read("hdr_0_512.hdr").at<cv::Vec3f>(100, 100);
    EXPECT_NEAR(pixel[2], 6.375, 0.06);
    EXPECT_NEAR(pixel[1], 3.1875, 0.06);
    EXPECT_FALSE(fs::exists(folder / "hdr_0_256.hdr"));
}

TEST_F(FaceImages, ThatCannotBeWrittenFailByName)
{
    // A folder in the place of a file cannot be opened for writing. Behind the link, /dev/full
    // opens but refuses the data, so the error appears only while writing.
    fs::create_directory(folder / "displayir_0_256.jpg");
    fs::create_symlink("/dev/full", folder / "ir_0_64.png");
    Matrix unresizable;
    ASSERT_OK(unresizable.SetCapacity(TypeInfo::Of<uint64_t>(), 4, 4, 4));

    Testing::CapturedOutput output;
    // The braces guarantee that the calls run from top to bottom. Besides the two obstacles above,
    // they cover a matrix that cannot be resized, an unknown file extension and a folder that does
    // not exist.
    const std::pair<Status, const char*> cases[] = {
        {WriteFaceAtAllLevels(redAndBlue, folder.Path(), 0, "displayir"), "displayir_0_256.jpg"},
        {WriteFaceImage(redAndBlue, {}, folder / "ir_0_64.png"), "ir_0_64.png"},
        {WriteSubSampledImages(unresizable, folder.Path(), 1, "camera"), "Img_1_512.JPG"},
        {WriteFaceImage(redAndBlue, {}, folder / "range_0_64.rng"), "range_0_64.rng"},
        {WriteImageFile(redAndBlue, folder / "none/map.png", ImageFileType::Png), "none/map.png"},
    };
    const std::string printed = output.Take();

    for (const auto& [status, name] : cases)
    {
        EXPECT_FALSE(status.IsOk()) << name;
        EXPECT_THAT(status.GetMessage(), HasSubstr(folder / name));
    }
    // The attempt is announced before the file is opened, so the two failure lines follow directly
    // after it.
    EXPECT_THAT(printed, HasSubstr(Line("Writing face Image ", "displayir_0_256.jpg") +
                                   Line("Invalid data access handle ", "displayir_0_256.jpg") +
                                   Line("Failed to write face image ", "displayir_0_256.jpg")));
    EXPECT_THAT(printed, HasSubstr(Line("Failed to write face image ", "Img_1_512.JPG")));
}

TEST_F(FaceImages, WhoseFaceCannotBeWrittenAreNotAnnounced)
{
    // The copies may be written beside the face, but what they print counts only once the face is written.
    fs::create_directory(folder / "hdr_2_1024.hdr");
    Matrix face;
    ASSERT_OK(face.SetCapacity(TypeInfo::Of<uint8_t>(4), 1024, 1024));
    face.GetMetadata().Set("PixelType", ImageIO::PixelType::Rgbe);

    Testing::CapturedOutput output;
    const Status status = WriteFaceAtAllLevels(face, folder.Path(), 2, "hdr");
    EXPECT_FALSE(status.IsOk());
    EXPECT_THAT(status.GetMessage(), testing::StartsWith("Failed to write " + (folder / "hdr_2_1024.hdr").string()));
    // Compares the whole output, so a single line about the copies of 512, 256 or 128 would fail
    // the test. The status likewise has to begin with the face's error.
    EXPECT_EQ(output.Take(), Line("Writing face Image ", "hdr_2_1024.hdr") +
                                 Line("Invalid data access handle ", "hdr_2_1024.hdr") +
                                 Line("Failed to write face image ", "hdr_2_1024.hdr"));
}

TEST_F(FaceImages, OfIntensityTurnIntoHues)
{
    Matrix hue;
    // Intensity runs from red at 0 to blue, 240 degrees, at 255. The middle value is 51 / 255 =
    // 0.2, hence 48 degrees.
    ASSERT_OK(CreateHSVImage(Stripes(3, 1, {{0}, {51}, {255}}), hue));
    // A fifth of the way to blue is a hue of 48 degrees.
    EXPECT_THAT(Bytes(hue.GetRow(2), hue.GetRow(2) + 9), testing::ElementsAre(255, 0, 0, 255, 203, 0, 0, 0, 255));

    EXPECT_FAILS_WITH(CreateHSVImage({}, hue), "Empty scan intensity matrix");
    EXPECT_FAILS_WITH(CreateHSVImage(redAndBlue, hue), "Scan intensity matrix does not hold one byte per pixel");
}

TEST_F(FaceImages, OtherPicturesKeepTheirColoursInTheFormatAskedFor)
{
    Matrix picture = redAndBlue;
    // The picture remembers another codec, but the file type passed to the call decides.
    picture.GetMetadata().Set("ImageType", "jxr");
    ASSERT_OK(WriteImageFile(picture, folder / "a.png", ImageFileType::Png));
    ASSERT_OK(WriteImageFile(picture, folder / "a.jpeg", ImageFileType::Jpeg));
    // PNG is lossless, so the colour has to match exactly. For the JPEG only the signature is
    // compared.
    EXPECT_EQ(Read("a.png").at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 250));
    EXPECT_THAT(Testing::ReadFile(folder / "a.jpeg"), testing::StartsWith("\xFF\xD8"));
}

TEST(PublishedResources, ComeFromASourceTreeOrElseFromBesideTheBinary)
{
    const Testing::TempFolder root;
    const fs::path tree = root / "VistrelUtils/src/VistrelSdk/PublishedResources";
    // Four levels below root, so the source tree is found only by searching upwards from the
    // working folder.
    const fs::path setup = root / "a/b/c/d";
    fs::create_directories(setup);
    // The working folder belongs to the whole process. The checks in between are of the EXPECT
    // kind and go on after a failure, so the last line can restore it before root is removed.
    const fs::path formerFolder = fs::current_path();
    fs::current_path(setup);

    // Without the icon the tree does not count.
    Testing::WriteFile(tree / "Vistrel.xml", "view");
    Testing::WriteFile(tree / "Version.ini", "version");
    EXPECT_OK(CopyPublishedResources(setup));
    EXPECT_EQ(cv::imread(setup / "Station.bmp").size(), cv::Size(16, 16));

    // Completes the tree. The second copy has to replace the files of the first, and the relative
    // names below are read from setup, the working folder.
    Testing::WriteFile(tree / "Station.bmp", "icon");
    EXPECT_OK(CopyPublishedResources(setup));
    EXPECT_EQ(Testing::ReadFile("Vistrel.xml") + Testing::ReadFile("Station.bmp") + Testing::ReadFile("Version.ini"),
              "viewiconversion");

    EXPECT_THAT(CopyPublishedResources(root / "none").GetMessage(), HasSubstr("none/Vistrel.xml"));
    fs::current_path(formerFolder);
}

} // namespace
