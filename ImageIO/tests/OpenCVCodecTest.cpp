/*
 * Checks the encoder and decoder that are built on OpenCV, in large part by comparing their output
 * with what cv::imencode makes of the same pixels. Noise and ViewOf supply those pixels to both
 * sides, without a copy for ours. The later tests give the decoder files that name other files,
 * declare far more pixels than they hold, or are cut off or malformed. For damaged files they also
 * count open descriptors and temporary files, so a refusal has to clean up after itself.
 */
#include "Helpers.h"
#include "ImageIO/Hdr.h"
#include "OpenCV/DeclaredSize.h"
#include "OpenCV/OpenCVDecoder.h"

#include <Support/CapturedOutput.h>

#include <gmock/gmock.h>
#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

namespace Tav::ImageIO {
namespace {

using namespace std::string_literals;

std::string EncodedByOpenCv(const char* extension, const cv::Mat& image, const std::vector<int>& parameters = {})
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(cv::imencode(extension, image, bytes, parameters));
    return {bytes.begin(), bytes.end()};
}

cv::Mat Noise(int type, double limit)
{
    // 40 rows of 60 columns, from a fixed seed. The expected sizes and the byte comparisons in the
    // tests below rely on both.
    cv::Mat image(40, 60, type);
    cv::RNG(1).fill(image, cv::RNG::UNIFORM, 0, limit);
    return image;
}

Matrix ViewOf(const cv::Mat& image, const TypeInfo& type)
{
    Matrix view;
    // The pixels still belong to the cv::Mat, which must outlive the view. Its step is passed on,
    // as its rows may be padded.
    EXPECT_OK(view.SetCapacityExternal(type, image.rows, image.cols, image.step, image.data));
    return view;
}

TEST(OpenCVEncoder, TurnsQualityIntoAPercentage)
{
    const cv::Mat noise = Noise(CV_8UC3, 256);
    const Matrix image = Labelled(ViewOf(noise, TypeInfo::Of<uint8_t>(3)), PixelType::Bgr);
    const auto jpegAt = [&](int percent) {
        return EncodedByOpenCv(".jpg", noise, {cv::IMWRITE_JPEG_QUALITY, percent});
    };

    EXPECT_EQ(Bare(Encoded(Tree(Option::ImageType, "jpg"), image)), jpegAt(95));
    // The fraction is cut off, so 0.509 gives 50 and not 51. 0.9f is slightly less than 0.9:
    // multiplied as a float it rounds to 90, while as a double it would be cut to 89. Values above
    // 1 are capped, even those too large for an integer; negative ones and NAN fall back to the
    // default of 95.
    for (const auto& [quality, percent] :
         {std::pair{0.509f, 50}, {0.8f, 80}, {0.9f, 90}, {1.7f, 100}, {1e30f, 100}, {-0.2f, 95}, {NAN, 95}})
        EXPECT_TRUE(Bare(Encoded(Tree(Option::ImageType, "jpg", Option::Quality, quality), image)) == jpegAt(percent))
            << quality;
    EXPECT_EQ(Bare(Encoded(Tree(Option::ImageType, "webp", Option::Quality, 0.5f), image)),
              EncodedByOpenCv(".webp", noise, {cv::IMWRITE_WEBP_QUALITY, 50}));
}

TEST(OpenCVEncoder, WritesTheJpegThatOpenCvWouldForEveryChannelCount)
{
    // Ours runs libjpeg itself, with OpenCV's settings; four channels lose their alpha.
    for (const auto& [type, channels, layout] :
         {std::tuple{CV_8UC1, 1, PixelType::Grey}, {CV_8UC3, 3, PixelType::Bgr}, {CV_8UC4, 4, PixelType::Bgra}})
        for (const auto& [rows, cols] : {std::pair{1, 1}, {17, 33}, {64, 48}})
            for (const int percent : {1, 50, 100})
            {
                // 1 x 1 and 17 x 33 leave the JPEG's blocks partly filled, while 64 x 48 fills
                // them exactly.
                cv::Mat noise(rows, cols, type);
                cv::RNG(rows).fill(noise, cv::RNG::UNIFORM, 0, 256);
                const Matrix image = Labelled(ViewOf(noise, TypeInfo::Of<uint8_t>(channels)), layout);
                const auto options = Tree(Option::ImageType, "jpg", Option::Quality, percent / 100.0f);
                EXPECT_TRUE(Bare(Encoded(options, image)) ==
                            EncodedByOpenCv(".jpg", noise, {cv::IMWRITE_JPEG_QUALITY, percent}))
                    << channels << " channels, " << rows << " x " << cols << " at " << percent;
            }
}

TEST(OpenCVEncoder, TakesTheLayoutFromTheImageBeforeTheOptions)
{
    // The label says Bgr and the options say Rgb. If the options won, red and blue would change
    // places and the distance would be far above the limit.
    const Matrix image = Labelled(MakePicture(8, 8, PixelType::Bgr), PixelType::Bgr);
    EXPECT_LT(
        DistanceFromPicture(Decoded(Encoded(Tree(Option::ImageType, "png", Option::PixelType, PixelType::Rgb), image))),
        0.01f);
}

TEST(OpenCVEncoder, PrintsWhatOpenCvObjectsTo)
{
    Array out;
    CapturedOutput output;
    const Status status = Writer::Write(Tree(Option::ImageType, "png"), Filled(TypeInfo::Of<uint8_t>(2), 4, 4), out);
    // The pattern must match the whole output: OpenCV's objection at the start, our own line at
    // the end, and anything between.
    EXPECT_THAT(output.Take(), testing::MatchesRegex("channels == 1.*Encode Failed\n"));
    EXPECT_FAILS_WITH(status, "OpenCVEncoder: Failed to encode.");
}

TEST(OpenCVEncoder, WritesSharedExponentsToTheBytesThatOpenCvWould)
{
    // Every exponent with every largest mantissa, and that in each of the channels.
    const Matrix packed = Filled(TypeInfo::Of<uint8_t>(4), 3 * 256, 255);
    cv::Mat values(255, 3 * 256, CV_32FC3);
    for (int exponent = 0; exponent < values.rows; ++exponent)
    {
        for (int col = 0; col < values.cols; ++col)
        {
            uint8_t* pixel = packed.GetRow(exponent) + 4 * col;
            pixel[3] = static_cast<uint8_t>(exponent);
            for (int channel = 0; channel < 3; ++channel)
            {
                // One channel gets the whole mantissa, the others a half and a third of it, in
                // turns. Column 301 stands for mantissa 100: the channels get 100 / 2 = 50, 100 /
                // 3 = 33 and 100.
                pixel[channel] = static_cast<uint8_t>(col / 3 / (1 + (col + channel) % 3));
                // The added half puts the float in the middle of its mantissa step, so that small
                // rounding cannot move it to a neighbour. Exponent 128 with mantissa 100 gives
                // 100.5 / 256, about 0.393.
                values.at<cv::Vec3f>(exponent, col)[channel] = std::ldexp(pixel[channel] + 0.5f, exponent - 136);
            }
        }
    }
    EXPECT_TRUE(Bare(Encoded(Tree(Option::ImageType, "hdr", Option::PixelType, PixelType::Bgre), packed)) ==
                EncodedByOpenCv(".hdr", values, {0}));
}

TEST(OpenCVDecoder, GivesTheLayoutThatIsAskedFor)
{
    for (const int32_t stored : {PixelType::Rgb, PixelType::Rgba})
    {
        const std::string png = Encoded(Tree(Option::ImageType, "png"), MakePicture(8, 8, stored));
        // Counts through the layouts as integers, so each value from Grey to Bgra must be a layout
        // that the decoder can give.
        for (int32_t wanted = PixelType::Grey; wanted <= PixelType::Bgra; ++wanted)
        {
            const Matrix image = Decoded(png, Tree(Option::PixelType, wanted));
            EXPECT_EQ(PixelTypeOf(image), wanted);
            EXPECT_EQ(image.GetNumChannels(), PixelTypeChannelCount(wanted));
            EXPECT_LT(DistanceFromPicture(image), 0.01f) << stored << " as " << wanted;
        }
    }
}

TEST(OpenCVDecoder, NarrowsSixteenBitsOnlyToEight)
{
    // The high byte 0x41 is the letter A and the low byte is 0, so a narrowed pixel reads as one
    // A. A request for floats leaves the 16 bits as they are, and each pixel is then the low byte
    // 0 followed by A.
    const std::string png = EncodedByOpenCv(".png", cv::Mat(2, 2, CV_16U, cv::Scalar(0x4100)));
    EXPECT_EQ(PixelsOf(Decoded(png, Tree(Option::TypeInfo, int32_t{Kind::U8}))), "AAAA");
    EXPECT_EQ(PixelsOf(Decoded(png, Tree(Option::TypeInfo, int32_t{Kind::F32}))), "\0A\0A\0A\0A"s);
}

TEST(OpenCVDecoder, CropsOnlyWithinTheLastRowAndColumn)
{
    // The closing zero is not part of the 3 x 4 image, but lets the array serve below as the
    // expected string for the whole image.
    char letters[] = "abcdefghijkl";
    const std::string png = EncodedByOpenCv(".png", cv::Mat(3, 4, CV_8U, letters));
    // Left, top, width and height. A frame must end before the last column: {1, 0, 3, 2} ends at 1
    // + 3 = 4 of 4 and gives the whole image. Negative starts, empty frames and a start whose sum
    // overflows 32 bits do the same.
    const std::pair<std::array<int32_t, 4>, const char*> cases[] = {
        {{1, 1, 2, 1}, "fg"},     {{0, 0, 3, 2}, "abcefg"}, {{1, 0, 3, 2}, letters},
        {{-1, 0, 2, 2}, letters}, {{0, 0, 0, 2}, letters},  {{INT32_MAX, 0, 2, 2}, letters},
    };
    for (const auto& [frame, pixels] : cases)
        EXPECT_EQ(PixelsOf(Decoded(png, Tree(Option::SubFrame, frame))), pixels);
}

TEST(OpenCVDecoder, TurnsTheImageOnlyOnRequest)
{
    const std::string turnRight = "\xFF\xE1\0\x22"
                                  "Exif\0\0MM\0*\0\0\0\x08\0\1\x01\x12\0\3\0\0\0\1\0\6\0\0\0\0\0\0"s;
    // The Exif segment goes in right after the two bytes that open a JPEG.
    const Array jpeg = ArrayOf(EncodedByOpenCv(".jpg", Noise(CV_8UC3, 256)).insert(2, turnRight));
    OpenCVDecoder decoder;
    ASSERT_OK(decoder.Open(jpeg, 0, {100, 50}));
    EXPECT_EQ(decoder.GetWidth(), 60u);
    // The same decoder is opened again, now with the flag: the image of 60 x 40 lies on its side
    // and is 40 wide.
    ASSERT_OK(decoder.Open(jpeg, ApplyOrientation, {}));
    EXPECT_EQ(decoder.GetWidth(), 40u);
}

TEST(OpenCVDecoder, ReadsProgressiveJpegAndRunLengthRadiance)
{
    // Only the sizes are checked here. Without parameters OpenCV writes the Radiance file
    // run-length coded.
    const std::vector<int> progressive = {cv::IMWRITE_JPEG_PROGRESSIVE, 1, cv::IMWRITE_JPEG_RST_INTERVAL, 2};
    EXPECT_EQ(SizeOf(Decoded(EncodedByOpenCv(".jpg", Noise(CV_8UC3, 256), progressive))), Size(60, 40));
    EXPECT_EQ(SizeOf(Decoded(EncodedByOpenCv(".hdr", Noise(CV_32FC3, 4)))), Size(60, 40));
}

TEST(OpenCVDecoder, DoesNotOpenAFileThatAnUploadNames)
{
    const OpenFile secret("not for strangers");
    for (const char* signature : {"", "RIFF", "v/1\1"})
    {
        // The upload is an XML dataset that takes its pixels from the path of another file. Its
        // width of 17 is the length of the text in that file, so a decoder that followed the path
        // would return the text as one grey row.
        std::string upload = signature + R"(<VRTDataset rasterXSize="17" rasterYSize="1"><!--)"s;
        // Padding to 140 bytes puts the next part at the same place after each signature. It falls
        // inside the XML comment and does not change the dataset.
        upload.resize(140, ' ');
        upload += R"(DTED--><VRTRasterBand dataType="Byte" band="1" subClass="VRTRawRasterBand">)"
                  "<ColorInterp>Gray</ColorInterp><SourceFilename>" +
                  secret.path.string() + "</SourceFilename></VRTRasterBand></VRTDataset>";
        Matrix image;
        EXPECT_FALSE(Decode(upload, {}, image).IsOk()) << PixelsOf(image);
    }
}

std::string Number(uint64_t value, size_t width, bool bigEndian = false)
{
    // Takes the lowest bytes of the value in the machine's little-endian order and reverses them
    // on request: 42 in two bytes is 2A 00, or 00 2A when big-endian. A value that needs more
    // bytes is cut.
    const std::string bytes = WithU64At(std::string(8, 0), 0, value).substr(0, width);
    return bigEndian ? std::string(bytes.rbegin(), bytes.rend()) : bytes;
}

/// A grey square in one run-length coded strip or tile, of which only the first sixteen pixels are there.
std::string Tiff(bool bigEndian, size_t word, uint32_t side, uint32_t tileSide = 0)
{
    // A word of 4 bytes makes a classic TIFF, one of 8 a BigTIFF; offsets and counts have that
    // width.
    const auto number = [&](uint64_t value, size_t width) { return Number(value, width, bigEndian); };
    // The map keeps the tags in ascending order, as a TIFF directory requires, also after the ones
    // for strips or tiles are added.
    std::map<int, uint64_t> tags{{256, side}, {257, side}, {258, 8}, {259, 32773}, {262, 1}};
    if (tileSide == 0)
        tags.insert({{273, 2 * word}, {279, 2}});
    else
        tags.insert({{322, tileSide}, {323, tileSide}, {324, 2 * word}, {325, 2}});

    std::string file = (bigEndian ? "MM" : "II") + (word == 4 ? number(42, 2) : number(43, 2) + number(8, 2) + "\0\0"s);
    // The header takes 2 * word bytes, 8 or 16. The two bytes of pixel data follow it, where the
    // tags above point, and the directory comes right after them.
    file += number(2 * word + 2, word) + "\xF1x" + number(tags.size(), word == 4 ? 2 : 8);
    // Each value is written as a 16-bit number at the front of its field and filled up with zeros
    // to a word, so it has to stay below 65536.
    for (const auto& [tag, value] : tags)
        file += number(tag, 2) + number(3, 2) + number(1, word) + number(value, 2) + number(0, word - 2);
    // A zero offset says that no further directory follows.
    return file + number(0, word);
}

TEST(OpenCVDecoder, RefusesFarMorePixelsThanTheBytesCanHold)
{
    for (const bool bigEndian : {false, true})
    {
        for (const size_t word : {4, 8})
        {
            // With a side of 4 the sixteen pixels are the whole image, which shows that the file
            // itself is well formed. With 5000 the same two bytes would stand for 25 million
            // pixels.
            EXPECT_EQ(PixelsOf(Decoded(Tiff(bigEndian, word, 4))), std::string(16, 'x'));
            Matrix image;
            EXPECT_FALSE(Decode(Tiff(bigEndian, word, 5000), {}, image).IsOk());
            EXPECT_TRUE(IsPlausibleTiff(Tiff(bigEndian, word, 4, 256)));
            EXPECT_FALSE(IsPlausibleTiff(Tiff(bigEndian, word, 4, 16000))) << "the tile alone takes a gigabyte";
        }
    }

    // Run-length coded, and over before its first pixel.
    std::string bmp = EncodedByOpenCv(".bmp", cv::Mat(4, 4, CV_8U, cv::Scalar(1))).replace(30, 1, "\1");
    bmp.replace(bmp.size() - 16, 2, "\0\1"s);
    // Overwrites width and height in bmp itself, the same eight bytes each time, so the calls do
    // not affect each other. The height is negative, which in a bitmap means rows from the top
    // down.
    const auto resized = [&](int32_t side) { return bmp.replace(18, 8, Number(side, 4) + Number(-side, 4)); };
    Matrix image;
    EXPECT_OK(Decode(resized(50), {}, image));
    EXPECT_FALSE(Decode(resized(5000), {}, image).IsOk());

    // A bilevel row takes 625 bytes and a filter byte, about 3.13 million bytes in all. Deflate
    // shrinks data by at most about 1032 to 1, so the file needs some 3000 bytes, and the first
    // 1000 cannot hold the picture.
    const std::string png = EncodedByOpenCv(".png", cv::Mat::zeros(5000, 5000, CV_8U),
                                            {cv::IMWRITE_PNG_BILEVEL, 1, cv::IMWRITE_PNG_COMPRESSION, 9});
    EXPECT_TRUE(IsPlausiblePng(png)) << "no picture packs better";
    EXPECT_FALSE(IsPlausiblePng(png.substr(0, 1000)));
}

/// Sends OpenCV's temporary files, and ours, to a folder in which they can be counted.
class DamagedUpload : public testing::Test
{
protected:
    DamagedUpload()
    {
        // m_folder already exists when this body runs, so it was itself made in the previous
        // temporary folder.
        setenv("OPENCV_TEMP_PATH", m_folder.Path().c_str(), 1);
        setenv("TMPDIR", m_folder.Path().c_str(), 1);
    }

    ~DamagedUpload() override
    {
        unsetenv("OPENCV_TEMP_PATH");
        // Runs before m_folder is destroyed. TMPDIR then points to the folder that contains it,
        // not to one that is about to go.
        setenv("TMPDIR", m_folder.Path().parent_path().c_str(), 1);
    }

    static auto CountEntries(const std::filesystem::path& folder)
    {
        // In /proc/self/fd the iterator's own descriptor is counted as well. It is there in each
        // count, so comparing two counts still works.
        return std::distance(std::filesystem::directory_iterator(folder), {});
    }

    TempFolder m_folder;
};

TEST_F(DamagedUpload, IsRefusedAndLeavesNothingBehind)
{
    const auto cut = [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 100); };
    const std::string jpeg = EncodedByOpenCv(".jpg", Noise(CV_8UC3, 256));
    const std::string radiance = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n";
    // Several of these are files that a library might accept or fail to clean up after; the text
    // beside each says what is special about it. The parameter {0} makes OpenCV write a Radiance
    // file without run lengths.
    const std::pair<const char*, std::string> cases[] = {
        {"OpenCV makes up the missing rows", cut(jpeg)},
        {"only its thumbnail has an end marker", cut(jpeg).insert(2, "\xFF\xE5\0\4\xFF\xD9"s)},
        {"a plain Radiance file stays open", cut(EncodedByOpenCv(".hdr", Noise(CV_32FC3, 4), {0}))},
        {"a run-length one too", cut(EncodedByOpenCv(".hdr", Noise(CV_32FC3, 4)))},
        {"one whose run is longer than its row", radiance + "\n-Y 1 +X 8\n\2\2\0\x08\xFF"s + std::string(99, 1)},
        {"one without a size", radiance},
        {"its temporary file stays too", radiance + "\n-Y 60000 +X 60000\nabcd"},
        {"a format that we do not write", EncodedByOpenCv(".jp2", Noise(CV_8UC3, 256))},
        {"OpenEXR", cut(EncodedByOpenCv(".exr", Noise(CV_32FC3, 4)))},
        {"the DICOM library aborts", "v/1\1" + std::string(124, 0) + "DICM"},
    };
    // Taken after all the files have been encoded, so that what the encoding may have opened is
    // not held against the decoder.
    const auto descriptors = CountEntries("/proc/self/fd");
    for (const auto& [fault, bytes] : cases)
    {
        Matrix image;
        EXPECT_FALSE(Decode(bytes, {}, image).IsOk()) << fault;
        // Checked after each file, so that a leak is reported with the file that caused it.
        EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors) << fault;
        EXPECT_EQ(CountEntries(m_folder.Path()), 0) << fault;
    }
}

} // namespace
} // namespace Tav::ImageIO
