#include "Helper/Protocol.h"

#include <CoreUtils/CheckedMath.h>
#include <CoreUtils/JobFailure.h>
#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <CoreUtils/ThisBinary.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Sandbox.h"

namespace Tav::ImageIO {

namespace {

using namespace JxrHelper;
using Clock = std::chrono::steady_clock;

constexpr const char* Damaged = "The JPEG XR data is damaged.";
constexpr const char* TooSlow = "The JPEG XR data is damaged: decoding it did not end in time.";

// A helper may use far more than an honest decode needs, and still be stopped before it hurts the host.
constexpr uint64_t BaseAddressSpace = uint64_t{256} << 20;
constexpr uint64_t BaseCpuSeconds = 2;
constexpr uint64_t PixelsPerCpuSecond = uint64_t{1} << 20;
// The helper's processor time is limited by the kernel; the wall clock only catches a helper that is starved.
constexpr int WallTimePerCpuTime = 11;

const std::filesystem::path& HelperPath()
{
    static const std::filesystem::path path = BesideThisBinary(ProgramName);
    return path;
}

[[noreturn]] void CannotStart(const std::string& why)
{
    throw JobFailure{TAV_FAILURE(
        FormatText("The JPEG XR decoder \"%s\" cannot be started: %s.", HelperPath().c_str(), why.c_str()))};
}

/// Throws what a failed system call of ours means for the job.
[[noreturn]] void Fail(int error)
{
    if (error == ENOMEM)
        throw std::bad_alloc();
    CannotStart(std::error_code(error, std::generic_category()).message());
}

/// An owned descriptor.
class OwnedDescriptor
{
public:
    explicit OwnedDescriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    OwnedDescriptor& operator=(OwnedDescriptor other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    ~OwnedDescriptor()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }

    int Get() const { return m_descriptor; }
    int Release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

/// The descriptor under a number above those of the helper's own, so that placing those in the helper cannot
/// overwrite it.
OwnedDescriptor Raised(OwnedDescriptor descriptor)
{
    if (descriptor.Get() >= FirstUnused)
        return descriptor;
    OwnedDescriptor moved(fcntl(descriptor.Get(), F_DUPFD_CLOEXEC, static_cast<int>(FirstUnused)));
    if (moved.Get() < 0)
        Fail(errno);
    return moved;
}

/// The read end and the write end.
std::pair<OwnedDescriptor, OwnedDescriptor> Pipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        Fail(errno);
    OwnedDescriptor read(ends[0]), write(ends[1]);
    return {Raised(std::move(read)), Raised(std::move(write))};
}

OwnedDescriptor MemoryFile(const char* name, uint64_t bytes)
{
    OwnedDescriptor file(memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (file.Get() < 0 || ftruncate(file.Get(), static_cast<off_t>(bytes)) != 0)
        Fail(errno);
    return Raised(std::move(file));
}

bool WriteAll(int descriptor, const void* buffer, size_t count)
{
    const auto* at = static_cast<const char*>(buffer);
    while (count > 0)
    {
        const ssize_t written = ::write(descriptor, at, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

class SpawnActions
{
public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    /// Gives the helper these descriptors under these numbers, closes those given as -1, and every other one that it
    /// would inherit.
    void Place(std::initializer_list<std::pair<int, int>> descriptors)
    {
        int end = 0;
        for (const auto& [number, descriptor] : descriptors)
        {
            if (descriptor >= 0)
                Check(posix_spawn_file_actions_adddup2(&m_actions, descriptor, number));
            else
                Check(posix_spawn_file_actions_addclose(&m_actions, number));
            end = std::max(end, number + 1);
        }
        Check(posix_spawn_file_actions_addclosefrom_np(&m_actions, end));
    }

    const posix_spawn_file_actions_t* Get() const { return &m_actions; }

private:
    static void Check(int error)
    {
        if (error != 0)
            Fail(error);
    }

    posix_spawn_file_actions_t m_actions;
};

/// Signals as a new program would find them, and a process group of its own, so that a terminal's signals for the
/// host do not end a decode.
class SpawnAttributes
{
public:
    SpawnAttributes()
    {
        posix_spawnattr_init(&m_attributes);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setsigdefault(&m_attributes, &all);
        posix_spawnattr_setpgroup(&m_attributes, 0);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

/// What came back from one helper. It needs no memory from the heap, so that nothing can be thrown between the start
/// of a helper and its end.
struct Outcome
{
    static constexpr size_t Longest = sizeof Ready + sizeof(Answer);

    std::array<char, Longest + 1> bytes{}; ///< what it wrote, `Ready` first, up to one byte more than an answer
    size_t size = 0;
    bool timedOut = false;
    int waitStatus = 0;

    bool Started() const { return size > 0 && bytes[0] == Ready; }

    /// Nothing unless the helper answered in full and ended well.
    std::optional<Answer> GetAnswer() const
    {
        if (!Started() || timedOut || !WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0 || size != Longest)
            return std::nullopt;
        Answer answer;
        std::memcpy(&answer, bytes.data() + sizeof Ready, sizeof answer);
        return answer.magic == Magic ? std::optional(answer) : std::nullopt;
    }
};

std::string WhyNotReady(const Outcome& outcome)
{
    if (outcome.timedOut)
        return "it did not get ready in time";
    if (!WIFEXITED(outcome.waitStatus))
        return FormatText("it was ended by signal %d before it was ready", WTERMSIG(outcome.waitStatus));
    switch (WEXITSTATUS(outcome.waitStatus))
    {
    case BadRequest:
        return "it refused its request, as one of another build would";
    case NoLimits:
        return "it could not limit its memory and time";
    case NoMapping:
        return "it could not map its data";
    case NoFilter:
        return "it could not restrict its system calls, which needs seccomp";
    default:
        return FormatText("it ended with code %d before it was ready", WEXITSTATUS(outcome.waitStatus));
    }
}

/// Helpers at work at once, each on its request, from their start until each is reaped. It needs no memory from the
/// heap, so that nothing can be thrown between the start of a helper and its end, and whatever happens, none is left
/// behind: those that have not ended when this goes are killed and reaped.
class Helpers
{
public:
    /// More helpers for one image would each read most of its data again, for little gain on a team that has other
    /// work: two cut the wait for a large image by a third, for about a third more work.
    static constexpr size_t Most = 2;

    Helpers() = default;
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;
    ~Helpers()
    {
        for (size_t index = 0; index < m_count; ++index)
            Reap(index, true);
    }

    /// Starts one more, on a request whose CPU time is that of all others.
    void Start(const Request& request, int encoded, int pixels);

    /// Collects what they write until each has closed its pipe, written more than an answer, or run out of time, and
    /// reaps them.
    void Finish();

    std::span<const Outcome> Outcomes() const { return {m_outcomes.data(), m_count}; }

private:
    void Reap(size_t index, bool kill);

    std::array<Outcome, Most> m_outcomes{};
    std::array<pid_t, Most> m_helpers{};
    std::array<OwnedDescriptor, Most> m_answers;
    size_t m_count = 0;
    Clock::time_point m_deadline{};
};

void Helpers::Start(const Request& request, int encoded, int pixels)
{
    auto [requestRead, requestWrite] = Pipe();
    auto [answerRead, answerWrite] = Pipe();

    // The request fits into the pipe, so it is written before the helper could go away and leave nobody to read.
    if (!WriteAll(requestWrite.Get(), &request, sizeof request))
        Fail(errno);
    requestWrite = OwnedDescriptor();

    SpawnActions actions;
    actions.Place({{RequestPipe, requestRead.Get()},
                   {AnswerPipe, answerWrite.Get()},
                   {STDERR_FILENO, -1},
                   {EncodedFile, encoded},
                   {PixelFile, pixels}});
    const SpawnAttributes attributes;
    const std::string path = HelperPath().string();
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    char* const environment[] = {nullptr};
    pid_t helper = 0;
    if (path.empty())
        CannotStart("the folder of this module is unknown");
    if (const int error = posix_spawn(&helper, path.c_str(), actions.Get(), attributes.Get(), arguments, environment))
        Fail(error);

    if (m_count == 0)
        m_deadline = Clock::now() + std::chrono::seconds(request.cpuSeconds) * WallTimePerCpuTime;
    m_helpers[m_count] = helper;
    m_answers[m_count] = std::move(answerRead);
    m_outcomes[m_count] = {};
    ++m_count;
}

void Helpers::Finish()
{
    std::array<pollfd, Most> listening{};
    std::array<size_t, Most> helperOf{};
    for (;;)
    {
        size_t count = 0;
        for (size_t index = 0; index < m_count; ++index)
            if (m_answers[index].Get() >= 0)
            {
                listening[count] = {.fd = m_answers[index].Get(), .events = POLLIN, .revents = 0};
                helperOf[count++] = index;
            }
        if (count == 0)
            return;

        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        const int ready =
            left > 0 ? poll(listening.data(), count, static_cast<int>(std::min<int64_t>(left, INT32_MAX))) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        for (size_t at = 0; at < count; ++at)
        {
            const size_t index = helperOf[at];
            Outcome& outcome = m_outcomes[index];
            if (ready <= 0)
            {
                outcome.timedOut = ready == 0;
                Reap(index, true);
                continue;
            }
            if (listening[at].revents == 0)
                continue;
            const ssize_t read =
                ::read(listening[at].fd, outcome.bytes.data() + outcome.size, outcome.bytes.size() - outcome.size);
            if (read < 0 && errno == EINTR)
                continue;
            if (read > 0)
                outcome.size += static_cast<size_t>(read);
            // Only by ending does a helper close its pipe; one that says more than an answer is stopped.
            if (read <= 0 || outcome.size == outcome.bytes.size())
                Reap(index, read != 0);
        }
    }
}

void Helpers::Reap(size_t index, bool kill)
{
    if (m_answers[index].Get() < 0)
        return;
    m_answers[index] = OwnedDescriptor();
    if (kill)
        ::kill(m_helpers[index], SIGKILL);
    // Only this helper is waited for: the host's own children are none of our business.
    while (waitpid(m_helpers[index], &m_outcomes[index].waitStatus, 0) < 0 && errno == EINTR)
    {}
}

/// Starts a helper on each request, at most `Helpers::Most`, collects what each said into `outcomes`, in their order,
/// and reaps them, whatever they do.
void Run(std::span<const Request> requests, int encoded, int pixels, std::span<Outcome> outcomes)
{
    Helpers helpers;
    for (const Request& request : requests)
        helpers.Start(request, encoded, pixels);
    helpers.Finish();

    std::copy(helpers.Outcomes().begin(), helpers.Outcomes().end(), outcomes.begin());
    for (const Outcome& outcome : helpers.Outcomes())
    {
        // The data, or jxrlib's work on them, did not fit under the helper's limit, which is at most the host's own.
        if (!outcome.timedOut && WIFEXITED(outcome.waitStatus) && WEXITSTATUS(outcome.waitStatus) == NoMemory)
            throw std::bad_alloc();
        if (!outcome.Started())
            CannotStart(WhyNotReady(outcome));
    }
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
        std::min<uint64_t>({Helpers::Most, threads, rows * cols / PixelsPerBand, rows / LeastRows}), 1);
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
    if (!WriteAll(file.Get(), encoded.data(), encoded.size()))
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
    Run({&request, 1}, m_file, -1, {&outcome, 1});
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
    std::array<Request, Helpers::Most> bands{};
    size_t count = 0;
    for (const DecodeBand& band :
         reduction == 0 ? SplitIntoBands(rows, cols, ThreadLimit()) : std::vector<DecodeBand>{{0, rows}})
    {
        bands[count] = request;
        bands[count].top = band.top;
        bands[count++].bandRows = band.rows;
    }
    std::array<Outcome, Helpers::Most> outcomes{};
    Run(std::span(bands).first(count), m_file, pixels.Get(), outcomes);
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
