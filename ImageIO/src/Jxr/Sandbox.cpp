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
#include "Sandbox.h"

namespace Tav::ImageIO {

namespace {

using namespace JxrHelper;

constexpr const char* Damaged = "The JPEG XR data is damaged.";
constexpr const char* TooSlow = "The JPEG XR data is damaged: decoding it did not end in time.";

// A helper may use far more than an honest decode needs, and still be stopped before it hurts the host.
constexpr uint64_t BaseAddressSpace = uint64_t{256} << 20;
constexpr uint64_t BaseCpuSeconds = 2;
constexpr uint64_t PixelsPerCpuSecond = uint64_t{1} << 20;

/// Writes all of `bytes`; false on failure, with errno set.
bool WriteAll(int descriptor, std::span<const uint8_t> bytes)
{
    while (!bytes.empty())
    {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

Request MakeRequest(Task task, uint64_t encodedBytes, uint64_t pixelCount, uint64_t pixelFileBytes)
{
    const uint64_t work = CheckedSum(encodedBytes, pixelFileBytes).value_or(UINT64_MAX / 4);
    Request request;
    request.task = task;
    request.host = getpid();
    request.encodedBytes = encodedBytes;
    request.addressSpace =
        CheckedSum(BaseAddressSpace, CheckedProduct(work, 4).value_or(UINT64_MAX)).value_or(UINT64_MAX);
    request.cpuSeconds = BaseCpuSeconds + pixelCount / PixelsPerCpuSecond;
    return request;
}

} // namespace

std::vector<DecodeBand> SplitIntoBands(uint64_t rows, uint64_t cols, size_t threads)
{
    // Reading takes about this share of a decode of all rows; the rest is in proportion to the rows decoded. With 0.45,
    // the lower of two bands of a face of 2048 took a tenth longer than the upper.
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
    OwnedDescriptor file = MemoryFile("jxr-encoded", 0);
    if (!WriteAll(file.Get(), encoded))
        Fail(errno);
    // Sealed, no helper can change what the next one reads.
    if (fcntl(file.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        Fail(errno);
    m_size = encoded.size();
    m_file = file.Release();
}

SandboxedJxr::~SandboxedJxr()
{
    close(m_file);
}

Status SandboxedJxr::Probe(JxrHeaders& headers) const
{
    const Request request = MakeRequest(Task::Probe, m_size, 0, 0);
    Outcome outcome;
    RunHelpers({&request, 1}, m_file, -1, {&outcome, 1});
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
    if (!bytes || *bytes == 0 || *rowBytes > UINT32_MAX)
        return TAV_FAILURE(JxrDecodeFailed);

    OwnedDescriptor pixels = MemoryFile("jxr-pixels", *bytes);
    Request request = MakeRequest(Task::Decode, m_size, rows * cols, *bytes);
    request.reduction = reduction;
    request.pixelBytes = type.GetByteSize();
    request.rows = rows;
    request.cols = cols;
    std::array<Request, MostHelpersAtOnce> bands{};
    size_t count = 0;
    for (const DecodeBand& band :
         reduction == 0 ? SplitIntoBands(rows, cols, ThreadLimit()) : std::vector<DecodeBand>{{0, rows}})
    {
        bands[count] = request;
        bands[count].top = band.top;
        bands[count++].bandRows = band.rows;
    }
    std::array<Outcome, MostHelpersAtOnce> outcomes{};
    RunHelpers(std::span(bands).first(count), m_file, pixels.Get(), outcomes);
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
    void* const data = mmap(nullptr, *bytes, PROT_READ | PROT_WRITE, MAP_SHARED, pixels.Get(), 0);
    if (data == MAP_FAILED)
        Fail(errno);
    const uint64_t length = *bytes;
    Array buffer = Array::Adopt(TypeInfo::Of<uint8_t>(), length, data, FRAMEBUFFER_ALIGNMENT,
                                [data, length] { munmap(data, length); });
    return out.AdoptBuffer(type, rows, cols, *rowBytes, std::move(buffer));
}

} // namespace Tav::ImageIO
