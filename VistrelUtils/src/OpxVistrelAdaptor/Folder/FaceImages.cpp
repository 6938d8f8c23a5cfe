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

Status WriteSmallerCopy(const Matrix& face, int32_t size, const PropertyContainer& options, const fs::path& path)
{
    const int32_t pixelType =
        ImageIO::GetPixelTypeForEncoding(EncoderOptions(face, options, path.native()).value_or(options), face);
    Matrix copy;
    const Status resized = ImageIO::IsSharedExponent(pixelType) ? ImageIO::ResizeSharedExponentImage(face, size, copy)
                                                                : ResizeFaceImage(face, copy, size);

    // Without pixels the write fails, which prints the lines of a face that could not be made.
    const Status written = WriteFaceImage(resized.IsOk() ? copy : Matrix(), options, path);
    return resized.IsOk() ? written : TAV_FAILURE(WriteFailureText(path, resized.GetMessage()));
}

} // namespace

Status WriteFaceImage(const Matrix& image, const PropertyContainer& options, const fs::path& path)
{
    Print("Writing face Image %s\n", path.c_str());
    const DataAccessHandle file = InternalUtils::OpenFileDataAccess(path.native(), "wb");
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

Status WriteSubSampledImages(const Matrix& face, const fs::path& folder, int32_t faceIndex, std::string_view layer,
                             const PropertyContainer& options, int32_t level, int32_t count)
{
    return ParallelTry(std::max(count, 0), [&](size_t i) {
        const int32_t size = GetLodSizeForLevel(level, static_cast<int32_t>(i) + 1);
        return WriteSmallerCopy(face, size, options, folder / GetFaceFileName(faceIndex, size, layer));
    });
}

Status WriteSubSampledImages(const Matrix& face, const fs::path& folder, int32_t faceIndex, std::string_view layer,
                             const PropertyContainer& options)
{
    int32_t level = 0;
    OpxVistrel::GetLodLevelForFaceSize(level, static_cast<int32_t>(face.GetNumCols()));
    return WriteSubSampledImages(face, folder, faceIndex, layer, options, level, SubSampledCount);
}

Status WriteFaceAtAllLevels(const Matrix& face, const fs::path& folder, int32_t faceIndex, std::string_view layer,
                            const PropertyContainer& options)
{
    const auto size = static_cast<int32_t>(face.GetNumCols());
    const fs::path path = folder / GetFaceFileName(faceIndex, size, layer);
    int32_t level = 0;
    OpxVistrel::GetLodLevelForFaceSize(level, size);
    bool sharesName = false;
    for (int32_t copy = 1; copy <= SubSampledCount; ++copy)
        sharesName =
            sharesName || GetFaceFileName(faceIndex, GetLodSizeForLevel(level, copy), layer) == path.filename();

    // A small face shares its file name with one of its copies, and is written first. Otherwise the face and its copies
    // are written at once, and the copies' lines and outcome count only once the face is written.
    if (sharesName)
    {
        TAV_TRY(WriteFaceImage(face, options, path));
        return WriteSubSampledImages(face, folder, faceIndex, layer, options, level, SubSampledCount);
    }
    return ParallelSteps(2, [&](size_t step) {
        return step == 0 ? WriteFaceImage(face, options, path)
                         : WriteSubSampledImages(face, folder, faceIndex, layer, options, level, SubSampledCount);
    });
}

Status CreateHSVImage(const Matrix& scanIntensity, Matrix& hueImage)
{
    if (scanIntensity.IsEmpty())
        return TAV_FAILURE("Empty scan intensity matrix");
    if (scanIntensity.GetTypeSpec().GetByteSize() != 1)
        return TAV_FAILURE("Scan intensity matrix does not hold one byte per pixel");

    uint8_t colours[256][3];
    for (unsigned intensity = 0; intensity < 256; ++intensity)
        for (unsigned channel = 0; channel < 3; ++channel)
            colours[intensity][channel] = InternalUtils::HueColor(intensity * 257) >> (16 - 8 * channel) & 0xFF;

    const uint64_t rows = scanIntensity.GetNumRows(), columns = scanIntensity.GetNumCols();
    TAV_TRY(hueImage.SetCapacity(TypeInfo::Of<uint8_t>(3), rows, columns));
    // In bands of rows, each long enough to be worth a thread.
    const uint64_t band = std::max<uint64_t>((uint64_t{1} << 16) / std::max<uint64_t>(columns, 1), 1);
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
