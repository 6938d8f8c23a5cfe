/*
 * Resizes images to a square of `size` by `size` pixels, with bilinear sampling. Ordinary types go
 * through OpenCV; four-byte pixels with a shared exponent are blended here, because averaging
 * their raw bytes would mix mantissas of different scales. Both ways hold on to the source,
 * prepare the target, fill it and copy the metadata last, so that source and target may be the
 * same object.
 */
#include "ImageIO/Hdr.h"
#include "ImageIO/ImageUtils.h"
#include "OpenCV/OpenCvAux.h"
#include "PixelWork.h"
#include "SharedExponentRows.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace Tav {

Status MatrixTypeToOpenCvMatType(const TypeInfo& type, int32_t& openCvType)
{
    if (type.GetKind() < 0 || type.GetKind() > Kind::Count)
        return TAV_SUCCESS();

    // Encoders may take u32 for i32, but arithmetic may not.
    const int depth = ImageIO::OpenCvAux::KindToDepth(type.GetKind());
    if (depth < 0 || type.GetKind() == Kind::U32)
        return TAV_FAILURE("No OpenCV Mat type availble");
    openCvType = CV_MAKETYPE(depth, type.GetDim0());
    return TAV_SUCCESS();
}

} // namespace Tav

namespace Tav::ImageIO {

namespace {

constexpr const char* UnsupportedType = "Failed to resize Image.";

std::vector<Neighbours> FindNeighbours(uint64_t sourceLength, uint64_t targetLength)
{
    // `sourceLength` must be at least 1, or the subtraction wraps around.
    const double last = static_cast<double>(sourceLength - 1);
    const double scale = static_cast<double>(sourceLength) / static_cast<double>(targetLength);
    std::vector<Neighbours> all(targetLength);
    for (uint64_t i = 0; i < targetLength; ++i)
    {
        // Maps pixel centres: from 4 pixels to 2, target 0 lands at 0.5 and blends sources 0 and 1
        // equally. From 2 to 4, target 0 would land at -0.25 and is clamped to 0.
        const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, last);
        const auto first = static_cast<uint64_t>(centre);
        // At the far edge both neighbours are the last pixel, with weight 0 for the second.
        all[i] = {first, std::min(first + 1, sourceLength - 1), static_cast<float>(centre - first)};
    }
    return all;
}

} // namespace

Status ResizeImage(const Matrix& source, uint64_t size, Matrix& target)
{
    // Only checks that OpenCV can compute with the type; the value itself is not needed.
    if (int32_t type = 0; !MatrixTypeToOpenCvMatType(source.GetTypeSpec(), type).IsOk())
        return TAV_FAILURE(UnsupportedType);

    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the target may be the same object.
    const Matrix input = source;
    TAV_TRY(PrepareTarget(input, input.GetTypeSpec(), size, size, target));
    try
    {
        // This header already has the size and type of the result, so OpenCV writes into the
        // target's storage instead of allocating its own.
        cv::Mat resized = OpenCvAux::Wrap(target);
        cv::resize(OpenCvAux::Wrap(input), resized, resized.size(), 0, 0, cv::INTER_LINEAR);
    }
    catch (const std::exception&)
    {
        return TAV_FAILURE("Failed to resize cubemap");
    }
    // Taken from `input`, because `source` may be the target and hold the new pixels by now.
    target.SetMetadata(input.GetMetadata());
    return TAV_SUCCESS();
}

// Unpacking only the pixels that are sampled saves a float copy of the source, which is three times its size.
Status ResizeSharedExponentImage(const Matrix& source, uint64_t size, Matrix& target)
{
    if (source.GetTypeSpec() != TypeInfo::Of<uint8_t>(4) || !source.GetRow(0))
        return TAV_FAILURE(UnsupportedType);

    const Matrix input = source;
    TAV_TRY(PrepareTarget(input, input.GetTypeSpec(), size, size, target));
    // The neighbours are worked out once per axis and then only read, so the parallel rows can
    // share them.
    const std::vector<Neighbours> rows = FindNeighbours(input.GetNumRows(), size);
    const std::vector<Neighbours> cols = FindNeighbours(input.GetNumCols(), size);
    ForEachRow(target, [&](uint64_t row) {
        const auto* above = input.GetRow<HdrPixel>(rows[row].first);
        const auto* below = input.GetRow<HdrPixel>(rows[row].second);
        BlendRow(above, below, rows[row].weightOfSecond, cols, target.GetRow<HdrPixel>(row));
    });
    target.SetMetadata(input.GetMetadata());
    return TAV_SUCCESS();
}

} // namespace Tav::ImageIO
