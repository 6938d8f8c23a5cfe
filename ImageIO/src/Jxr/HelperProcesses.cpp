#include "HelperProcesses.h"

#include <CoreUtils/JobFailure.h>
#include <CoreUtils/Print.h>
#include <CoreUtils/ThisBinary.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace Tav::ImageIO {

namespace {

using namespace JxrHelper;
using Clock = std::chrono::steady_clock;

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
    static constexpr size_t Most = MostHelpersAtOnce;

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
    if (!WriteAll(requestWrite.Get(), {reinterpret_cast<const uint8_t*>(&request), sizeof request}))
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

} // namespace

[[noreturn]] void Fail(int error)
{
    if (error == ENOMEM)
        throw std::bad_alloc();
    CannotStart(std::error_code(error, std::generic_category()).message());
}

OwnedDescriptor::~OwnedDescriptor()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

OwnedDescriptor MemoryFile(const char* name, uint64_t bytes)
{
    OwnedDescriptor file(memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (file.Get() < 0 || ftruncate(file.Get(), static_cast<off_t>(bytes)) != 0)
        Fail(errno);
    return Raised(std::move(file));
}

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

std::optional<Answer> Outcome::GetAnswer() const
{
    if (!Started() || timedOut || !WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0 || size != Longest)
        return std::nullopt;
    Answer answer;
    std::memcpy(&answer, bytes.data() + sizeof Ready, sizeof answer);
    return answer.magic == Magic ? std::optional(answer) : std::nullopt;
}

void RunHelpers(std::span<const Request> requests, int encoded, int pixels, std::span<Outcome> outcomes)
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

} // namespace Tav::ImageIO
