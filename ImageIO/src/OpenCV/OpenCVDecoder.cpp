/*
 * Decodes the whole image on opening and keeps it as an OpenCV image, from which the getters and
 * `Decode` answer. Both ways to open first drop the previous image, then hand a span of bytes to
 * one guarded decode that throws nothing. `Decode` leaves the kept image as it is, so it can be
 * repeated with other options until the decoder is closed or opened again.
 */
#include "OpenCVDecoder.h"

#include "GuardedDecode.h"
#include "OpenCvAux.h"

#include <CoreUtils/LargeBlocks.h>

#include <opencv2/imgcodecs.hpp>

namespace Tav::ImageIO {

namespace {

constexpr const char* NoData = "OpenCVDecoder: Failed to open. No data.";

} // namespace

struct OpenCVDecoder::Impl
{
    Status OpenCvDecode(std::span<const uint8_t> bytes, int32_t flags);

    cv::Mat image;
};

Status OpenCVDecoder::Impl::OpenCvDecode(std::span<const uint8_t> bytes, int32_t flags)
try
{
    // `IMREAD_UNCHANGED` is -1, with every bit set; clearing the orientation bit, 128, gives -129,
    // so that OpenCV turns the picture as its EXIF data says.
    constexpr int UnchangedButOriented = cv::IMREAD_UNCHANGED & ~cv::IMREAD_IGNORE_ORIENTATION;
    image = GuardedDecode(bytes, flags & ApplyOrientation ? UnchangedButOriented : int{cv::IMREAD_UNCHANGED});
    return TAV_SUCCESS();
}
catch (...)
{
    // A throw comes before the assignment, so the image stays as empty as `Close` left it, and the
    // size reads as 0.
    return TAV_FAILURE("OpenCVDecoder:: Failed to read image.");
}

OpenCVDecoder::OpenCVDecoder() : m_impl(std::make_unique<Impl>()) {}

OpenCVDecoder::~OpenCVDecoder()
{
    OpenCVDecoder::Close();
}

Status OpenCVDecoder::Open(const Array& encoded, int32_t flags, ByteRange range)
{
    Close();
    const std::span<const uint8_t> bytes = BytesOf(encoded, range);
    return bytes.empty() ? TAV_FAILURE(NoData) : m_impl->OpenCvDecode(bytes, flags);
}

Status OpenCVDecoder::Open(const DataAccessHandle& source, int32_t flags, ByteRange range)
{
    Close();
    if (!source.IsValid())
        return TAV_FAILURE("OpenCVDecoder: Failed to open. Invalid data-access-handle");
    if (source->GetSize() == 0)
        return TAV_FAILURE(NoData);

    Array bytes;
    if (!ReadBytes(*source.Get(), range.OrWhole(source->GetSize()), bytes))
        return TAV_FAILURE("OpenCVDecoder: Failed to read data.");
    return m_impl->OpenCvDecode(BytesOf(bytes), flags);
}

uint64_t OpenCVDecoder::GetWidth() const
{
    return m_impl->image.cols;
}

uint64_t OpenCVDecoder::GetHeight() const
{
    return m_impl->image.rows;
}

int32_t OpenCVDecoder::GetPixelType() const
{
    return m_impl->image.empty() ? PixelType::Unknown : OpenCvAux::PixelTypeFromChannels(m_impl->image.channels());
}

TypeInfo OpenCVDecoder::GetTypeInfo() const
{
    const cv::Mat& image = m_impl->image;
    return image.empty() ? TypeInfo() : OpenCvAux::DepthToTypeInfo(image.depth(), image.channels());
}

Status OpenCVDecoder::Decode(const PropertyContainer& options, Matrix& out)
{
    // Samples are narrowed only on an explicit request for u8. Without the option, 16-bit data
    // keeps its depth.
    const bool narrow = options.Has(Option::TypeInfo) && options.GetOr<int32_t>(Option::TypeInfo, Kind::U8) == Kind::U8;
    return OpenCvAux::ConvertOpenCvToMat(__PRETTY_FUNCTION__, options, GetPixelType(), narrow, m_impl->image, out);
}

void OpenCVDecoder::Close()
{
    // `Decode` hands out copies, so nobody shares these pixels.
    ReturnPages(m_impl->image.data, m_impl->image.dataend - m_impl->image.data);
    // This comes last, since it drops the pixels whose addresses the line above needs.
    m_impl->image = cv::Mat();
}

} // namespace Tav::ImageIO
