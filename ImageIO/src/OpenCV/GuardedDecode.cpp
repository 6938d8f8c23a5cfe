#include "GuardedDecode.h"

#include "DeclaredSize.h"
#include "OpenCvAux.h"
#include "Radiance.h"

#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>

#include <unistd.h>

namespace Tav::ImageIO {

namespace {

using namespace std::string_view_literals;

/// A private file that goes with the object. Throws when it cannot be made.
class TemporaryFile
{
public:
    TemporaryFile() : m_path((std::filesystem::temp_directory_path() / "opxTools-image-XXXXXX").string())
    {
        const int descriptor = mkstemp(m_path.data());
        if (descriptor < 0)
            throw std::system_error(errno, std::generic_category(), m_path);
        close(descriptor);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { std::remove(m_path.c_str()); }

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

/// OpenEXR is read only from files. `cv::imdecode` would make one too, but leaves it behind when it refuses the size.
cv::Mat DecodeThroughFile(std::string_view bytes, int flags)
{
    const TemporaryFile file;
    std::ofstream stream;
    stream.exceptions(std::ios::failbit | std::ios::badbit);
    stream.open(file.Path(), std::ios::binary);
    stream << bytes;
    stream.close();
    return cv::imread(file.Path(), flags);
}

cv::Mat DecodeRadiance(std::span<const uint8_t> bytes)
{
    Matrix rgbe;
    if (!Radiance::ReadRgbe(bytes, rgbe))
        return {};
    cv::Mat values(OpenCvAux::Wrap(rgbe).size(), CV_32FC3);
    const HdrPixel* pixels = rgbe.GetRow<HdrPixel>(0);
    std::transform(pixels, pixels + values.total(), values.ptr<std::array<float, 3>>(), Radiance::ToBgr);
    return values;
}

/// Whether the data can hold as many pixels as the header claims, and the end marker follows it. Otherwise OpenCV
/// reports success, and makes the missing rows up.
bool IsCompleteJpeg(std::string_view bytes)
{
    // Every block of 64 pixels takes a bit at least. The rest is room for subsampling.
    constexpr uint64_t MaxPixelsPerByte = 1024;
    const auto wordAt = [&](size_t at) -> uint64_t {
        return static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]);
    };

    // Segments are stepped over, since one may hold a thumbnail with an end marker of its own.
    for (size_t at = 2; (at = bytes.find('\xFF', at)) < bytes.size() - 1;)
    {
        const auto marker = static_cast<uint8_t>(bytes[++at]);
        if (marker == 0xD9)
            return true;
        const bool startsFrame = (marker & 0xF0) == 0xC0 && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startsFrame && at + 7 < bytes.size() && wordAt(at + 4) * wordAt(at + 6) > bytes.size() * MaxPixelsPerByte)
            return false;
        const bool hasLength = marker >= 0xC0 && marker != 0xFF && (marker < 0xD0 || marker > 0xD8);
        if (hasLength && at + 2 < bytes.size())
            at += 1 + wordAt(at + 1);
    }
    return false;
}

/// Whether OpenCV would hand the bytes to its DICOM library, which aborts on damaged data, or to GDAL, which takes
/// them for any of its formats. One of those is a list of other files, whose contents become the pixels.
bool HasForeignMark(std::string_view bytes)
{
    const auto holds = [&](size_t at, std::string_view mark) {
        return bytes.size() > at && bytes.substr(at).starts_with(mark);
    };
    return holds(128, "DICM") || holds(140, "DTED");
}

} // namespace

cv::Mat GuardedDecode(std::span<const uint8_t> bytes, int flags)
{
    OpenCvAux::KeepToCallingThread();
    CV_Assert(bytes.size() <= std::numeric_limits<int>::max());
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto decodeIf = [&](bool sound) {
        return sound ? cv::imdecode(cv::_InputArray(bytes.data(), static_cast<int>(bytes.size())), flags) : cv::Mat();
    };

    if (text.starts_with("\xFF\xD8\xFF"))
        return decodeIf(IsCompleteJpeg(text));
    if (text.starts_with("\x89PNG\r\n\x1A\n"))
        return decodeIf(IsPlausiblePng(text));
    if (text.starts_with("BM"))
        return decodeIf(IsPlausibleBmp(text));
    if (text.starts_with("II*\0"sv) || text.starts_with("MM\0*"sv))
        return decodeIf(IsPlausibleTiff(text));
    if (Radiance::HasSignature(bytes))
        return DecodeRadiance(bytes);

    // OpenCV may pass over the signatures below, and go by such a mark instead.
    if (HasForeignMark(text))
        return {};
    if (text.starts_with("II+\0"sv) || text.starts_with("MM\0+"sv))
        return decodeIf(IsPlausibleTiff(text));
    if (text.starts_with("v/1\x01"))
        return DecodeThroughFile(text, flags);
    return decodeIf(text.starts_with("RIFF"));
}

} // namespace Tav::ImageIO
