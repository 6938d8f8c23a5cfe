/*
 * Encodes cube map faces, their smaller copies and other pictures to files. `CopyFiles` fixes the
 * sizes and names of the copies, `WriteSmallerCopy` resizes the full face for each, and
 * `WriteFaceImage` chooses the encoder settings by extension. All encoding ends in `Encode`, which
 * turns a failure into a text that names the path. Copies are written in parallel, so a face that
 * shares its name with one of them has to be finished before they start.
 */
#include "OpxVistrelAdaptor/Folder/FaceImages.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/LevelsOfDetail.h"
#include "OpxVistrelAdaptor/Folder/Names.h"
#include "OpxVistrelAdaptor/Folder/WriteFailure.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <ImageIO/ImageUtils.h>
#include <ImageIO/Writer.h>
#include <InternalUtils/FileDataAccess.h>
#include <InternalUtils/HueColor.h>
#include <InternalUtils/TextUtils.h>

#include <algorithm>
#include <cstring>

namespace Tav::VistrelAdaptorUtils {
namespace {

namespace fs = std::filesystem;
namespace ImageType = ImageIO::ImageType;
namespace Option = ImageIO::Option;

/// The caller's options with the encoder settings that the file's extension asks for; none for an unknown one.
std::optional<PropertyContainer> EncoderOptions(const Matrix& image, PropertyContainer options, std::string_view path)
{
    // Only the last three characters count: "a.JPG" gives "jpg", but "a.jpeg" gives "peg" and so
    // no options. The minimum keeps the unsigned subtraction from wrapping on a path shorter than
    // three characters.
    const std::string type = InternalUtils::ToLower(path.substr(path.size() - std::min<size_t>(path.size(), 3)));
    if (type != ImageType::Jpg && type != ImageType::Png && type != ImageType::Hdr)
        return std::nullopt;

    if (type == ImageType::Hdr)
        options.Set(Option::PixelType, ImageIO::PixelType::Rgbe);
    options.Set(Option::ImageType, type);
    options.Set(Option::TypeInfo, image.GetTypeSpec().GetKind());
    options.Set("NumChannels", uint64_t{image.GetNumChannels()});
    if (type == ImageType::Png)
        options.Set(Option::Quality, int32_t{100});
    else
        options.Set(Option::Quality, 0.8f);
    return options;
}

Status Encode(const PropertyContainer& options, Matrix image, const DataAccessHandle& file, const fs::path& path)
{
    // An image that was read from a project may name its former codec, which would win over the options.
    image.GetMetadata().Remove(Option::ImageType);
    const Status status = ImageIO::Writer::Write(options, image, file);
    return status.IsOk() ? status : TAV_FAILURE(WriteFailureText(path, status.GetMessage()));
}

// The pixel type is asked for with the same options that the write will use, since it decides how
// the face may be resized. In a shared-exponent pixel one byte scales the other three, so
// averaging the bytes separately would give wrong colours. For an unknown extension the caller's
// own options stand in, and the write then reports the failure.
Status WriteSmallerCopy(const Matrix& face, int32_t size, const PropertyContainer& options, const fs::path& path)
{
    const int32_t pixelType =
        ImageIO::GetPixelTypeForEncoding(EncoderOptions(face, options, path.native()).value_or(options), face);
    Matrix copy;
    const Status resized = ImageIO::IsSharedExponent(pixelType) ? ImageIO::ResizeSharedExponentImage(face, size, copy)
                                                                : ResizeFaceImage(face, copy, size);

    // Without pixels the write fails, which prints the lines of a face that could not be made.
    const Status written = WriteFaceImage(resized.IsOk() ? copy : Matrix(), options, path);
    // The resize error is the real cause, so it is returned in place of the write error that the
    // empty matrix leads to.
    return resized.IsOk() ? written : TAV_FAILURE(WriteFailureText(path, resized.GetMessage()));
}

int32_t LevelOf(int32_t faceSize)
{
    int32_t level = 0;
    OpxVistrel::GetLodLevelForFaceSize(level, faceSize);
    return level;
}

/// The `count` smaller copies of a face whose own level of detail is `level`.
std::vector<FaceFile> CopyFiles(int32_t faceIndex, std::string_view layer, int32_t level, int32_t count)
{
    std::vector<FaceFile> copies;
    for (int32_t copy = 1; copy <= count; ++copy)
    {
        const int32_t size = GetLodSizeForLevel(level, copy);
        copies.push_back({size, GetFaceFileName(faceIndex, size, layer)});
    }
    return copies;
}

// Each copy is resized from the full face and not from the copy before it, so no task waits for
// the result of another.
Status WriteCopies(const Matrix& face, const fs::path& folder, const PropertyContainer& options,
                   const std::vector<FaceFile>& copies)
{
    return ParallelTry(copies.size(), [&](size_t i) {
        return WriteSmallerCopy(face, copies[i].size, options, folder / copies[i].name);
    });
}

} // namespace

Status WriteFaceImage(const Matrix& image, const PropertyContainer& options, const fs::path& path)
{
    Print("Writing face Image %s\n", path.c_str());
    const DataAccessHandle file = InternalUtils::OpenFileDataAccess(path.native(), "wb");
    // An invalid handle only adds a printed line; the function goes on, and the outcome comes from
    // the steps below.
    if (!file.IsValid())
        Print("Invalid data access handle %s\n", path.c_str());

    const std::optional<PropertyContainer> encoderOptions = EncoderOptions(image, options, path.native());
    if (!encoderOptions)
        return TAV_FAILURE(WriteFailureText(path, "its extension names no image format"));

    const Status status = Encode(*encoderOptions, image, file, path);
    if (!status.IsOk())
        Print("Failed to write face image %s\n", path.c_str());
    return status;
}

std::vector<FaceFile> FaceFilesAtAllLevels(int32_t faceIndex, int32_t faceSize, std::string_view layer)
{
    // The face's own file must stay at the front: `WriteFaceAtAllLevels` takes that entry as the
    // face, and `WriteSubSampledImages` drops it to keep just the copies.
    std::vector<FaceFile> files{{faceSize, GetFaceFileName(faceIndex, faceSize, layer)}};
    const std::vector<FaceFile> copies = CopyFiles(faceIndex, layer, LevelOf(faceSize), SubSampledCount);
    files.insert(files.end(), copies.begin(), copies.end());
    return files;
}

Status WriteSubSampledImages(const Matrix& face, const fs::path& folder, int32_t faceIndex, std::string_view layer,
                             const PropertyContainer& options, int32_t level, int32_t count)
{
    return WriteCopies(face, folder, options, CopyFiles(faceIndex, layer, level, count));
}

Status WriteSubSampledImages(const Matrix& face, const fs::path& folder, int32_t faceIndex, std::string_view layer,
                             const PropertyContainer& options)
{
    // The width alone gives the size, so the face is taken to be square.
    std::vector<FaceFile> copies = FaceFilesAtAllLevels(faceIndex, static_cast<int32_t>(face.GetNumCols()), layer);
    copies.erase(copies.begin());
    return WriteCopies(face, folder, options, copies);
}

Status WriteFaceAtAllLevels(const Matrix& face, const fs::path& folder, int32_t faceIndex, std::string_view layer,
                            const PropertyContainer& options)
{
    const std::vector<FaceFile> files = FaceFilesAtAllLevels(faceIndex, static_cast<int32_t>(face.GetNumCols()), layer);
    const fs::path path = folder / files.front().name;
    const std::vector<FaceFile> copies(files.begin() + 1, files.end());
    const bool sharesName =
        std::ranges::any_of(copies, [&](const FaceFile& copy) { return copy.name == files.front().name; });

    // A small face shares its file name with one of its copies, and is written first. Otherwise the face and its copies
    // are written at once, and the copies' lines and outcome count only once the face is written.
    if (sharesName)
    {
        // Written at once, the two tasks would have the same file open. In sequence the copy comes
        // last, so its pixels are what the file ends up holding. A failed face returns before any
        // copy is begun.
        TAV_TRY(WriteFaceImage(face, options, path));
        return WriteCopies(face, folder, options, copies);
    }
    return ParallelSteps(2, [&](size_t step) {
        return step == 0 ? WriteFaceImage(face, options, path) : WriteCopies(face, folder, options, copies);
    });
}

Status CreateHSVImage(const Matrix& scanIntensity, Matrix& hueImage)
{
    if (scanIntensity.IsEmpty())
        return TAV_FAILURE("Empty scan intensity matrix");
    // One byte per pixel also keeps each value within the 256 entries of the table below.
    if (scanIntensity.GetTypeSpec().GetByteSize() != 1)
        return TAV_FAILURE("Scan intensity matrix does not hold one byte per pixel");

    // The hue is worked out once per intensity and then looked up for each pixel. `hueImage` must
    // not be the same matrix as `scanIntensity`, since it is given its new size before the source
    // is read.
    uint8_t colours[256][3];
    // The factor 257 spreads 0 to 255 over the full 16-bit range, as 255 * 257 = 65535. Shifts of
    // 16, 8 and 0 then take red, green and blue from the packed colour: 0xFF8000 would give 255,
    // 128 and 0.
    for (unsigned intensity = 0; intensity < 256; ++intensity)
        for (unsigned channel = 0; channel < 3; ++channel)
            colours[intensity][channel] = InternalUtils::HueColor(intensity * 257) >> (16 - 8 * channel) & 0xFF;

    const uint64_t rows = scanIntensity.GetNumRows(), columns = scanIntensity.GetNumCols();
    TAV_TRY(hueImage.SetCapacity(TypeInfo::Of<uint8_t>(3), rows, columns));
    // In bands of rows, each long enough to be worth a thread.
    const uint64_t band = std::max<uint64_t>((uint64_t{1} << 16) / std::max<uint64_t>(columns, 1), 1);
    // A band holds about 65536 pixels: 2048 columns give 32 rows. The number of bands is rounded
    // up, so 2050 rows make 65, and the minimum with `rows` ends the last one after 2 rows. Bands
    // do not overlap, so no two tasks write the same output row.
    ParallelFor((rows + band - 1) / band, [&](size_t first) {
        for (uint64_t row = first * band; row < std::min(rows, (first + 1) * band); ++row)
        {
            const uint8_t* in = scanIntensity.GetRow(row);
            uint8_t* out = hueImage.GetRow(row);
            for (uint64_t column = 0; column < columns; ++column)
                std::memcpy(out + 3 * column, colours[in[column]], 3);
        }
    });
    return TAV_SUCCESS();
}

Status ResizeFaceImage(const Matrix& source, Matrix& target, int32_t size)
{
    return ImageIO::ResizeImage(source, size, target);
}

std::optional<ImageFileType> PictureTypeOf(const std::string& name)
{
    const std::string extension = ExtensionOf(name);
    if (extension == ".png")
        return ImageFileType::Png;
    if (extension == ".jpg" || extension == ".jpeg")
        return ImageFileType::Jpeg;
    return std::nullopt;
}

// The format comes from `type` and not from the path, so unlike in `WriteFaceImage` the extension
// is not looked at. A picture without a "Pixeltype" entry is taken as RGB.
Status WriteImageFile(const Matrix& image, const fs::path& path, ImageFileType type)
{
    PropertyContainer options;
    options.Set(Option::ImageType, type == ImageFileType::Jpeg ? ImageType::Jpg : ImageType::Png);
    // Not the reader's "PixelType", which the encoder prefers to this option anyway.
    options.Set(Option::PixelType, image.GetMetadata().GetOr("Pixeltype", ImageIO::PixelType::Rgb));
    options.Set(Option::TypeInfo, image.GetTypeSpec().GetKind());
    options.Set(Option::Quality, 0.9f);
    return Encode(options, image, InternalUtils::OpenFileDataAccess(path.native(), "w+b"), path);
}

} // namespace Tav::VistrelAdaptorUtils
