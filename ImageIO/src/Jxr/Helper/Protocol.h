#pragma once

// What the host and the JPEG XR helper program say to each other. Both are built together, from this one header.

#include <cstdint>

namespace Tav::ImageIO::JxrHelper {

/// The helper's file name; it lies beside the binary that starts it.
inline constexpr char ProgramName[] = "jxr-decoder";

/// The helper's descriptors. The host gives it these and no others.
enum Descriptor : int
{
    RequestPipe = 0, ///< the request, then the end of input
    AnswerPipe = 1,  ///< `Ready`, then the answer
    EncodedFile = 3, ///< a memory file with the encoded bytes, sealed
    PixelFile = 4,   ///< a memory file of the decoded pixels' size, for a decode only
    FirstUnused = 5,
};

/// Changes with every change of the two records below.
inline constexpr uint32_t Magic = 0x32525858; // "XXR2"

/// The most pixels that a JPEG XR image may have here.
inline constexpr uint64_t MaxPixels = uint64_t{1} << 30;

/// ceil(length / 2^reduction), for a length above 0 and a reduction below 64: the side of a reduced image, which the
/// host sizes the pixel file by and the helper checks.
constexpr uint64_t Reduce(uint64_t length, unsigned reduction)
{
    return ((length - 1) >> reduction) + 1;
}

enum class Task : uint32_t
{
    Probe = 1,  ///< reads the headers
    Decode = 2, ///< decodes a band of rows of the image, or all of them, into their place in the pixel file
};

struct Request
{
    uint32_t magic = Magic;
    Task task = Task::Probe;
    int32_t host = 0; ///< The helper ends at once when its parent is another process.
    uint32_t reduction = 0;
    uint64_t encodedBytes = 0;
    uint64_t addressSpace = 0; ///< bytes of address space: the files, and the room that the host holds for the helper
    uint64_t cpuSeconds = 0;
    uint64_t pixelBytes = 0; ///< of one pixel in the stored format
    uint64_t rows = 0;       ///< of the pixel file, after the reduction
    uint64_t cols = 0;
    uint64_t top = 0;      ///< the first row to decode
    uint64_t bandRows = 0; ///< how many to decode from there on
};

/// Written once the helper has restricted itself: whatever goes wrong after it is the data's doing.
inline constexpr char Ready = 'R';

struct Answer
{
    uint32_t magic = Magic;
    uint8_t opened = 0;     ///< jxrlib took the headers.
    uint8_t consistent = 0; ///< The headers agree with each other and with the bytes there are.
    uint8_t decoded = 0;
    int32_t colorFormat = 0; ///< jxrlib's COLORFORMAT of the coded image
    uint64_t width = 0;
    uint64_t height = 0;
    uint8_t pixelFormat[16] = {}; ///< jxrlib's format identifier
};

/// How the helper ends when it never became `Ready`.
enum ExitCode : int
{
    BadRequest = 3,
    NoLimits = 4,
    NoMapping = 5,
    NoFilter = 6,
    NoMemory = 7, ///< Its data do not fit under its address-space limit, or jxrlib ran out.
};

} // namespace Tav::ImageIO::JxrHelper
