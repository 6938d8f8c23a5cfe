#pragma once

#include <CoreUtils/Matrix.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The image files of a viewer folder. Callers make and write the six faces of a layer in one `ParallelTry`, which
// keeps the printed lines in order. Every failure to write names the file.

namespace Tav::VistrelAdaptorUtils {

/// Announces the file on standard output and encodes the image as its extension says: "jpg", "png" or "hdr", in
/// either case. `options` go to the encoder, which crops on request: never pass an upload's metadata as options.
Status WriteFaceImage(const Matrix& image, const PropertyContainer& options, const std::filesystem::path& path);

/// A face's file at one level of detail.
struct FaceFile
{
    int32_t size = 0;
    std::string name;
};

/// The files of a face of this size at the levels that CubeMapLod.xml lists: its own first, then its smaller copies.
/// The one list of what `WriteFaceAtAllLevels` writes, and of what a layer that is left out removes again. A small
/// face shares its name with one of its copies.
std::vector<FaceFile> FaceFilesAtAllLevels(int32_t faceIndex, int32_t faceSize, std::string_view layer);

/// Writes `count` smaller copies of a face whose own level of detail is `level`.
Status WriteSubSampledImages(const Matrix& face, const std::filesystem::path& folder, int32_t faceIndex,
                             std::string_view layer, const PropertyContainer& options, int32_t level, int32_t count);

/// The copies that CubeMapLod.xml lists for a face of this size.
Status WriteSubSampledImages(const Matrix& face, const std::filesystem::path& folder, int32_t faceIndex,
                             std::string_view layer, const PropertyContainer& options = {});

/// Writes a face under its file name and its smaller copies, at once, as if one after the other: the copies' lines and
/// outcome count only once the face is written.
Status WriteFaceAtAllLevels(const Matrix& face, const std::filesystem::path& folder, int32_t faceIndex,
                            std::string_view layer, const PropertyContainer& options = {});

/// The false-colour RGB picture of an intensity face of one byte per pixel: red for 0, blue for 255.
Status CreateHSVImage(const Matrix& scanIntensity, Matrix& hueImage);

/// A bilinear resize to `size` x `size`, with the source's metadata.
Status ResizeFaceImage(const Matrix& source, Matrix& target, int32_t size);

enum class ImageFileType
{
    Jpeg,
    Png
};

/// What an attachment of this name becomes when it is extracted, whichever codec the project stores it in. None for
/// one that is copied as it is.
std::optional<ImageFileType> PictureTypeOf(const std::string& name);

/// Writes a picture that is no face, such as a site map, and prints nothing.
Status WriteImageFile(const Matrix& image, const std::filesystem::path& path, ImageFileType type);

} // namespace Tav::VistrelAdaptorUtils
