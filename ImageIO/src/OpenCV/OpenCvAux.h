#pragma once

#include "ImageIO/Options.h"

#include <opencv2/core.hpp>

#include <string>

/// Between `Matrix` and OpenCV's images, whose colours are in BGR order. What returns no status throws as OpenCV does.
namespace Tav::ImageIO::OpenCvAux {

/// Turns off OpenCV's own thread pool. Our callers already fill the cores, and threads that we do not own would
/// still be running when the host unloads us. `Wrap` calls it; other ways into OpenCV must.
void KeepToCallingThread();

/// OpenCV's description of an error, without its file and line.
std::string Describe(const std::exception& error);

/// -1 for a kind that OpenCV lacks. u32 is taken as i32.
int KindToDepth(int32_t kind);
TypeInfo DepthToTypeInfo(int depth, int channels);
int TypeInfoToOpenCvType(const TypeInfo& type);

/// The layout that OpenCV means by a channel count.
int32_t PixelTypeFromChannels(int channels);

inline constexpr int NoConversion = 143;

/// The code for `cv::cvtColor`, or `NoConversion`.
int PixelTypeConversionCode(int32_t target, int32_t source);

/// Views of the same pixels, which live as long as the original's do.
cv::Mat Wrap(const Matrix& image);
Status Wrap(const cv::Mat& image, Matrix& out);

/// A view of the options' `SubFrame`, unless that touches the right or the bottom edge; then the whole image.
cv::Mat Crop(const PropertyContainer& options, const cv::Mat& image);

/// Whether the image has pixels of a type that OpenCV knows, and is u8 x 4 if it claims shared exponents.
bool CanConvertToOpenCv(const PropertyContainer& options, const Matrix& image);

/// The image, cropped and in OpenCV's order; shared exponents are unpacked instead. It may share the image's pixels.
cv::Mat ConvertMatToOpenCv(const PropertyContainer& options, const Matrix& image);

/// A copy with the options' `SubFrame` and `PixelType`. `out` keeps its metadata, and all else after a failure.
Status ConvertOpenCvToMat(const PropertyContainer& options, int32_t sourcePixelType, const cv::Mat& image, Matrix& out);

/// The same, reported as `operation`. With `narrow`, 16-bit samples are scaled to 8 bits.
Status ConvertOpenCvToMat(const char* operation, const PropertyContainer& options, int32_t sourcePixelType, bool narrow,
                          const cv::Mat& image, Matrix& out);

} // namespace Tav::ImageIO::OpenCvAux
