#include "Helper/Protocol.h"

#include <CoreUtils/CheckedMath.h>
#include <CoreUtils/Parallel.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "HelperProcesses.h"
#include "HelperRoom.h"
#include "Sandbox.h"

namespace Tav::ImageIO {

namespace {

using namespace JxrHelper;

constexpr const char* Damaged = "The JPEG XR data is damaged.";
constexpr const char* TooSlow = "The JPEG XR data is damaged: decoding it did not end in time.";

// What a helper may map beyond its files, far above an honest decode: that takes 5 MiB for a face of 2048 columns,
// and 11.5 MiB for one of 16384, the program itself included.
constexpr uint64_t BaseWorkingBytes = uint64_t{32} << 20;
constexpr uint64_t WorkingBytesPerColumn = 2048;
constexpr uint64_t WorkingBytesPerEncodedByte = 4;
constexpr uint64_t BaseCpuSeconds = 2;
constexpr uint64_t PixelsPerCpuSecond = uint64_t{1} << 20;

/// What a helper may map of its own beyond the files, for an image of `columns` at its full size.
uint64_t WorkingBytes(uint64_t encodedBytes, uint64_t columns)
{
    const auto encoded = CheckedProduct(encodedBytes, WorkingBytesPerEncodedByte);
    const auto rows = CheckedProduct(columns, WorkingBytesPerColumn);
    const auto sum = encoded && rows ? CheckedSum(*encoded, *rows) : std::nullopt;
    return sum ? CheckedSum(BaseWorkingBytes, *sum).value_or(UINT64_MAX) : UINT64_MAX;
}

/// A request whose helper may map `working` bytes beyond the files, which the host has mapped already.
Request MakeRequest(Task task, uint64_t encodedBytes, uint64_t pixelCount, uint64_t pixelFileBytes, uint64_t working)
{
    const uint64_t files = CheckedSum(encodedBytes, pixelFileBytes).value_or(UINT64_MAX);
    Request request;
    request.task = task;
    request.host = getpid();
    request.encodedBytes = encodedBytes;
    request.addressSpace = CheckedSum(files, working).value_or(UINT64_MAX);
    request.cpuSeconds = BaseCpuSeconds + pixelCount / PixelsPerCpuSecond;
    return request;
}

/// A mapping of a memory file, shared with the helpers, which counts against the host's limit.
void* MapShared(int file, uint64_t bytes)
{
    void* data = MAP_FAILED;
    MapWhenThereIsRoom([&] {
        data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        return data != MAP_FAILED;
    });
    return data;
}

} // namespace

std::vector<DecodeBand> SplitIntoBands(uint64_t rows, uint64_t cols, size_t threads)
{
    // Reading takes about this share of a decode of all rows; the rest is in proportion to the rows decoded. So bands
    // that shrink by it from the top down end at about the same time.
    constexpr double ReadingShare = 0.55;
    constexpr uint64_t PixelsPerBand = uint64_t{1} << 20, LeastRows = 256, RowsPerMacroblock = 16;
    const size_t count = std::max<uint64_t>(
        std::min<uint64_t>({MostHelpersAtOnce, threads, rows * cols / PixelsPerBand, rows / LeastRows}), 1);
    double total = 0, height = 1;
    for (size_t band = 0; band < count; ++band, height *= 1 - ReadingShare)
        total += height;

    std::vector<DecodeBand> bands;
    double above = 0;
    height = 1;
    for (size_t band = 0; band < count; ++band, height *= 1 - ReadingShare)
    {
        above += height;
        const uint64_t top = bands.empty() ? 0 : bands.back().top + bands.back().rows;
        const auto end = band + 1 == count ? rows
                                           : static_cast<uint64_t>(static_cast<double>(rows) * above / total) /
                                                 RowsPerMacroblock * RowsPerMacroblock;
        bands.push_back({top, end - top});
    }
    return bands;
}

SandboxedJxr::SandboxedJxr(std::span<const uint8_t> encoded)
{
    OwnedDescriptor file = MemoryFile("jxr-encoded", encoded.size());
    m_size = encoded.size();
    // The host maps the bytes for as long as it has them, so that they count against its limit once, however many
    // helpers map them too. Its view is private and cannot be written, which leaves the file free to be sealed.
    if (m_size > 0)
        MapWhenThereIsRoom([&] {
            void* const view = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, file.Get(), 0);
            m_mapping = view == MAP_FAILED ? nullptr : view;
            return m_mapping != nullptr;
        });
    // Sealed, no helper can change what the next one reads.
    if (!WriteAll(file.Get(), encoded) ||
        fcntl(file.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
    {
        const int error = errno;
        Unmap();
        Fail(error);
    }
    m_file = file.Release();
}

SandboxedJxr::~SandboxedJxr()
{
    Unmap();
    close(m_file);
}

void SandboxedJxr::Unmap()
{
    if (m_mapping)
        munmap(m_mapping, m_size);
    m_mapping = nullptr;
}

Status SandboxedJxr::Probe(JxrHeaders& headers) const
{
    const uint64_t working = WorkingBytes(m_size, 0);
    const Request request = MakeRequest(Task::Probe, m_size, 0, 0, working);
    Outcome outcome;
    {
        const HelperRoom room(working, 1);
        RunHelpers({&request, 1}, m_file, -1, {&outcome, 1});
    }
    const std::optional<Answer> answer = outcome.GetAnswer();
    if (!answer)
        return outcome.timedOut ? TAV_FAILURE(TooSlow) : TAV_FAILURE(Damaged);

    headers = {.opened = answer->opened != 0,
               .consistent = answer->consistent != 0,
               .colorFormat = static_cast<COLORFORMAT>(answer->colorFormat),
               .width = answer->width,
               .height = answer->height};
    std::memcpy(&headers.format, answer->pixelFormat, sizeof headers.format);
    return TAV_SUCCESS();
}

Status SandboxedJxr::Decode(unsigned reduction, const TypeInfo& type, uint64_t rows, uint64_t cols, Matrix& out) const
{
    const auto rowBytes = CheckedProduct(cols, type.GetByteSize());
    const auto bytes = rowBytes ? CheckedProduct(rows, *rowBytes) : std::nullopt;
    if (!bytes || *bytes == 0 || *rowBytes > UINT32_MAX || reduction >= 64 || (cols << reduction) >> reduction != cols)
        return TAV_FAILURE(JxrDecodeFailed);

    // The host maps the pixels before any helper writes them, and the mapping becomes the image's storage.
    OwnedDescriptor pixels = MemoryFile("jxr-pixels", *bytes);
    void* const data = MapShared(pixels.Get(), *bytes);
    const uint64_t length = *bytes;
    Array buffer;
    try
    {
        buffer = Array::Adopt(TypeInfo::Of<uint8_t>(), length, data, FRAMEBUFFER_ALIGNMENT,
                              [data, length] { munmap(data, length); });
    }
    catch (...)
    {
        // Left mapped, the pixels would take room from every later job under a limit.
        munmap(data, length);
        throw;
    }

    const uint64_t working = WorkingBytes(m_size, cols << reduction);
    Request request = MakeRequest(Task::Decode, m_size, rows * cols, *bytes, working);
    request.reduction = reduction;
    request.pixelBytes = type.GetByteSize();
    request.rows = rows;
    request.cols = cols;
    std::vector<DecodeBand> split =
        reduction == 0 ? SplitIntoBands(rows, cols, ThreadLimit()) : std::vector<DecodeBand>{{0, rows}};
    std::array<Outcome, MostHelpersAtOnce> outcomes{};
    size_t count = 0;
    {
        const HelperRoom room(working, split.size());
        // Bands of fewer helpers give the same pixels.
        if (room.Count() < split.size())
            split = SplitIntoBands(rows, cols, room.Count());
        std::array<Request, MostHelpersAtOnce> bands{};
        for (const DecodeBand& band : split)
        {
            bands[count] = request;
            bands[count].top = band.top;
            bands[count++].bandRows = band.rows;
        }
        RunHelpers(std::span(bands).first(count), m_file, pixels.Get(), outcomes);
    }
    // The first band that failed fails the decode, as a decode of all rows at once would have failed there.
    for (size_t band = 0; band < count; ++band)
    {
        const std::optional<Answer> answer = outcomes[band].GetAnswer();
        if (!answer)
            return outcomes[band].timedOut ? TAV_FAILURE(TooSlow) : TAV_FAILURE(Damaged);
        if (!answer->decoded)
            return TAV_FAILURE(JxrDecodeFailed);
    }
    // The helpers have ended, so nobody else writes to these pages now.
    return out.AdoptBuffer(type, rows, cols, *rowBytes, std::move(buffer));
}

} // namespace Tav::ImageIO
