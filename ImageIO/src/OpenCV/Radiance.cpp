#include "Radiance.h"

#include "Bytes.h"
#include "ImageIO/Hdr.h"
#include "ImageIO/Options.h"
#include "PixelWork.h"

#include <CoreUtils/Print.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace Tav::ImageIO::Radiance {

namespace {

constexpr const char* FormatLine = "FORMAT=32-bit_rle_rgbe\n";

using Bytes = std::span<const uint8_t>;

bool Skip(Bytes& rest, uint64_t count)
{
    if (count > rest.size())
        return false;
    rest = rest.subspan(count);
    return true;
}

/// A line with its line feed; empty at the end of the data. OpenCV cuts long lines into pieces, and so do we.
std::string TakeLine(Bytes& rest)
{
    const Bytes piece = rest.first(std::min<size_t>(rest.size(), 127));
    const auto feed = std::find(piece.begin(), piece.end(), '\n');
    std::string line(piece.begin(), feed == piece.end() ? feed : feed + 1);
    rest = rest.subspan(line.size());
    return line;
}

bool TakeHeader(Bytes& rest, int64_t& rows, int64_t& cols)
{
    if (!HasSignature(rest))
        return false;
    TakeLine(rest);
    bool hasFormat = false;
    for (std::string line; (line = TakeLine(rest)) != "\n";)
    {
        if (line.empty())
            return false;
        hasFormat = hasFormat || line == FormatLine;
    }

    constexpr int64_t MaxSide = 1 << 20, MaxPixels = 1 << 30; // OpenCV's own limits.
    return hasFormat && std::sscanf(TakeLine(rest).c_str(), "-Y %18" SCNd64 " +X %18" SCNd64, &rows, &cols) == 2 &&
           rows > 0 && cols > 0 && rows <= MaxSide && cols <= MaxSide && rows * cols <= MaxPixels;
}

/// One channel of a row: a count above 128 repeats the next byte, any other is followed by as many bytes.
bool TakeRuns(Bytes& rest, int64_t cols, size_t channel, HdrPixel* out)
{
    while (cols > 0 && !rest.empty())
    {
        const Bytes run = rest;
        const bool repeats = run[0] > 128;
        const int count = repeats ? run[0] - 128 : run[0];
        if (count == 0 || count > cols || !Skip(rest, repeats ? 2 : 1 + count))
            return false;
        for (int i = 0; out && i < count; ++i)
            (*out++)[channel] = run[repeats ? 1 : 1 + i];
        cols -= count;
    }
    return cols == 0;
}

/// From the first row that is not marked as run-length coded, all pixels are plain.
bool IsPlainFrom(Bytes rest, int64_t cols)
{
    return cols < 8 || cols > 0x7FFF || rest.size() < 4 || rest[0] != 2 || rest[1] != 2 || rest[2] >= 128;
}

/// Without `out` it only checks that the pixels are all there.
bool TakePixels(Bytes rest, int64_t rows, int64_t cols, HdrPixel* out)
{
    for (; rows > 0; --rows, out += out ? cols : 0)
    {
        if (IsPlainFrom(rest, cols))
        {
            const size_t size = rows * cols * sizeof(HdrPixel);
            if (out && size <= rest.size())
                std::memcpy(out, rest.data(), size);
            return size <= rest.size();
        }
        if ((rest[2] << 8 | rest[3]) != cols)
            return false;
        rest = rest.subspan(4);
        for (size_t channel = 0; channel < sizeof(HdrPixel); ++channel)
        {
            if (!TakeRuns(rest, cols, channel, out))
                return false;
        }
    }
    return true;
}

/// Shifts the largest mantissa up to 128 or more, as the format wants it.
HdrPixel Normalise(HdrPixel pixel)
{
    constexpr double Black = 1e-32;
    const uint8_t largest = std::max({pixel[0], pixel[1], pixel[2]});
    if ((largest + 0.5) * HdrExponentTable[pixel[3]] / 256 < Black)
        return {};
    if (largest >= 128)
        return pixel;

    // A mantissa stands for itself and a half; shifting brings that half into view.
    const int shift = std::countl_zero(largest);
    const auto shifted = [shift](int mantissa) { return static_cast<uint8_t>((2 * mantissa + 1) << (shift - 1)); };
    return {shifted(pixel[0]), shifted(pixel[1]), shifted(pixel[2]), static_cast<uint8_t>(pixel[3] - shift)};
}

} // namespace

bool HasSignature(Bytes bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return text.starts_with("#?RADIANCE") || text.starts_with("#?RGBE");
}

bool IsComplete(Bytes bytes)
{
    int64_t rows = 0, cols = 0;
    return TakeHeader(bytes, rows, cols) && TakePixels(bytes, rows, cols, nullptr);
}

bool ReadRgbe(Bytes bytes, Matrix& out)
{
    int64_t rows = 0, cols = 0;
    out = {};
    return IsComplete(bytes) && TakeHeader(bytes, rows, cols) &&
           out.SetCapacity(TypeInfo::Of<uint8_t>(4), rows, cols).IsOk() &&
           TakePixels(bytes, rows, cols, out.GetRow<HdrPixel>(0));
}

bool ReadPlainRgbe(IfcDataAccess& source, Matrix& out)
{
    // Beyond this, a header is left to the long way.
    constexpr uint64_t HeaderRoom = 64 << 10;
    Array start;
    if (!ReadBytes(source, {0, std::min(source.GetSize(), HeaderRoom)}, start))
        return false;

    const Bytes head = BytesOf(start);
    Bytes rest = head;
    int64_t rows = 0, cols = 0;
    if (!TakeHeader(rest, rows, cols) || rest.size() < 4 || !IsPlainFrom(rest, cols))
        return false;
    const uint64_t offset = head.size() - rest.size(), size = rows * cols * sizeof(HdrPixel);
    if (source.GetSize() - offset < size)
        return false;

    out = {};
    return out.SetCapacity(TypeInfo::Of<uint8_t>(4), rows, cols).IsOk() &&
           source.Read(offset, size, out.GetRow(0)) == size;
}

bool WriteSharedExponentImage(const Matrix& image, int32_t pixelType, Array& out, uint64_t reserve)
{
    const uint64_t rows = image.GetNumRows(), cols = image.GetNumCols();
    const std::string header = FormatText("#?RADIANCE\n%s\n-Y %" PRIu64 " +X %" PRIu64 "\n", FormatLine, rows, cols);
    uint8_t* start = MakeRoom(out, header.size() + rows * cols * sizeof(HdrPixel) + reserve);
    if (!start)
        return false;

    auto* body = reinterpret_cast<HdrPixel*>(Append(start, std::span(header)));
    const bool swap = pixelType == PixelType::Bgre;
    ForEachRow(image, [&](uint64_t row) {
        const auto* pixels = image.GetRow<HdrPixel>(row);
        std::transform(pixels, pixels + cols, body + row * cols, [swap](const HdrPixel& pixel) {
            return Normalise(swap ? HdrPixel{pixel[2], pixel[1], pixel[0], pixel[3]} : pixel);
        });
    });
    return true;
}

} // namespace Tav::ImageIO::Radiance
