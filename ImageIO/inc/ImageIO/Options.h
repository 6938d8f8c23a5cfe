#pragma once

#include <CoreUtils/Matrix.h>

namespace Tav::ImageIO {

/// The entries of an options tree, and of an image's metadata, that steer encoding and decoding.
namespace Option {

/// Text, one of `ImageType`. For a single image, the image's own metadata wins over the options.
inline constexpr const char* ImageType = "ImageType";
/// f32 from 0 to 1. Without it JPEG XR uses 1, JPEG and WebP 0.95.
inline constexpr const char* Quality = "Quality";
/// Its presence asks the writer for a pyramid. In a pyramid's metadata it is the level count, a u8.
inline constexpr const char* Pyramid = "Pyramid";
/// bool: halve a pyramid's levels by dropping pixels rather than by smoothing.
inline constexpr const char* Subsample = "Subsample";
/// Text: JPEG XR output is kept in a mapped file at this path, which goes when the array does.
inline constexpr const char* BufferFilePath = "BufferFilePath";
/// Integer k: read a pyramid, or a single JPEG XR image, at 1/2^k of its size.
inline constexpr const char* ReductionFactor = "ReductionFactor";
/// Four i32: x, y, width and height of a crop. One that does not fit is ignored.
inline constexpr const char* SubFrame = "SubFrame";
/// i32, one of `PixelType`: the layout wanted from a read, or the layout of the pixels to be written.
inline constexpr const char* PixelType = "PixelType";
/// i32, one of `Kind`: the kind of sample wanted from a read.
inline constexpr const char* TypeInfo = "TypeInfo";

} // namespace Option

/// The values of `Option::ImageType`. Case matters.
namespace ImageType {

inline constexpr const char* Jxr = "jxr";
inline constexpr const char* Jpeg = "jpeg";
inline constexpr const char* Jpg = "jpg";
inline constexpr const char* Png = "png";
inline constexpr const char* Tif = "tif";
inline constexpr const char* Tiff = "tiff";
inline constexpr const char* Bmp = "bmp";
inline constexpr const char* Hdr = "hdr";
inline constexpr const char* Exr = "exr";
inline constexpr const char* Webp = "webp";

} // namespace ImageType

/// The channel layouts. The codes are stored in files.
namespace PixelType {

inline constexpr int32_t Grey = 0;
inline constexpr int32_t Rgb = 1;
inline constexpr int32_t Rgba = 2;
inline constexpr int32_t Bgr = 3;
inline constexpr int32_t Bgra = 4;
/// Three u8 mantissas and a shared exponent; see Hdr.h.
inline constexpr int32_t Rgbe = 5;
inline constexpr int32_t Bgre = 6;
/// Three to eight channels that do not mean colour.
inline constexpr int32_t MultiChannel = 7;
inline constexpr int32_t Unknown = 8;

} // namespace PixelType

constexpr bool IsSharedExponent(int32_t pixelType)
{
    return pixelType == PixelType::Rgbe || pixelType == PixelType::Bgre;
}

/// The flag of `Reader::Open` that turns an image as its Exif orientation says. JPEG XR ignores it.
inline constexpr int32_t ApplyOrientation = 1;

/// The layout in which an image is taken when it is written: what its metadata says, else what the options say, else
/// grey, RGB or RGBA by its channel count.
int32_t GetPixelTypeForEncoding(const PropertyContainer& options, const Matrix& image);

} // namespace Tav::ImageIO
