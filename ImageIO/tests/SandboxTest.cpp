// jxrlib decodes in a helper process that may die of damaged data without harm, and is allowed nothing else.

#include "Helpers.h"
#include "Jxr/Helper/Filter.h"
#include "Jxr/Helper/Protocol.h"

#include <CoreUtils/ThisBinary.h>
#include <Support/Process.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

namespace Tav::ImageIO {
namespace {

/// A 16 x 16 colour image from jxrlib's own encoder, with two bytes of its coded data changed. Its headers are
/// sound, and decoding it makes jxrlib write out of bounds until it dies of a segmentation fault.
std::string CrashingStream()
{
    return ReadFile(CRASHING_JXR);
}

TEST(JxrSandbox, ADecodeThatKillsJxrlibFailsAndLeavesUsRunning)
{
    TempFolder folder;
    WriteFile(folder / "in.jxr", CrashingStream());
    Process bare({.arguments = {"JxrDecApp", "-i", "in.jxr", "-o", "out.bmp"}, .folder = folder.Path()});
    ASSERT_EQ(bare.Wait(), 128 + SIGSEGV) << "the stream no longer kills the bare library, so it proves nothing here";

    Reader reader;
    ASSERT_OK(reader.Open(ArrayOf(CrashingStream())));
    EXPECT_EQ(reader.GetWidth(), 16);
    Matrix image;
    EXPECT_FAILS_WITH(reader.Read({}, image), "The JPEG XR data is damaged.");

    // Nothing of it stays behind for the next image.
    const Matrix picture = MakePicture(16, 16, PixelType::Rgb);
    EXPECT_TRUE(PixelsOf(Decoded(Encoded(Tree(Option::ImageType, "jxr"), picture))) ==
                PixelsOf(Decoded(Encoded(Tree(Option::ImageType, "jxr"), picture))));
}

/// Whether the process runs, rather than having ended or waiting to be reaped.
bool IsRunning(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string pid, command, state;
    return stat >> pid >> command >> state && state != "Z";
}

/// Whether the process waits in a read of its standard input. The helper reads its request there only once it has
/// bound its life to its parent's, which a host that is killed sooner would escape.
bool IsReadingItsRequest(pid_t process)
{
    std::ifstream call("/proc/" + std::to_string(process) + "/syscall");
    std::string number, descriptor;
    return call >> number >> descriptor && number == std::to_string(SYS_read) && descriptor == "0x0";
}

TEST(JxrSandbox, TheHelperEndsWithItsHost)
{
    // The helper's first step is to wait for its request, which this process could give it till the end of time.
    int request[2], report[2];
    ASSERT_EQ(pipe(request), 0);
    ASSERT_EQ(pipe(report), 0);
    const pid_t host = fork();
    if (host == 0)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, request[0], 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        const std::string path = BesideThisBinary("jxr-decoder").string();
        char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
        pid_t helper = 0;
        if (posix_spawn(&helper, path.c_str(), &actions, nullptr, arguments, environ) != 0)
            _exit(1);
        (void)!write(report[1], &helper, sizeof helper);
        pause();
    }
    close(report[1]);
    pid_t helper = 0;
    ASSERT_EQ(read(report[0], &helper, sizeof helper), ssize_t{sizeof helper});
    const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsReadingItsRequest(helper) && std::chrono::steady_clock::now() < ready)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(IsReadingItsRequest(helper));

    kill(host, SIGKILL);
    waitpid(host, nullptr, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (IsRunning(helper) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(IsRunning(helper));
    if (IsRunning(helper))
        kill(helper, SIGKILL);
    for (const int descriptor : {request[0], request[1], report[0]})
        close(descriptor);
}

/// How a child process ended that installed the helper's filter, wrote "ready" to its answer pipe, tried to write
/// "e" to standard error, and then made the system call; and what it wrote to the pipe.
std::pair<int, std::string> UnderTheFilter(void (*call)())
{
    int pipe[2];
    EXPECT_EQ(pipe2(pipe, O_CLOEXEC), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        if (!JxrHelper::RestrictToDecoding(pipe[1]))
            _exit(1);
        const bool refused = write(pipe[1], "ready", 5) == 5 && write(STDERR_FILENO, "e", 1) < 0 && errno == EBADF;
        if (refused)
            (void)!write(pipe[1], " refused", 8);
        call();
        (void)!write(pipe[1], " survived", 9);
        // Not by _exit, which the sanitizers' runtime wraps in calls of its own.
        syscall(SYS_exit_group, 0);
    }
    close(pipe[1]);
    std::string written;
    char buffer[64];
    for (ssize_t read; (read = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        written.append(buffer, static_cast<size_t>(read));
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status), written};
}

TEST(JxrSandbox, TheHelpersFilterAllowsMemoryAndTheAnswerAndKillsForAllElse)
{
    const std::pair<const char*, void (*)()> forbidden[] = {
        {"open", [] { syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDONLY); }},
        {"socket", [] { syscall(SYS_socket, AF_INET, SOCK_STREAM, 0); }},
        {"exec", [] { syscall(SYS_execve, "/bin/true", nullptr, nullptr); }},
        {"process", [] { syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0); }},
        {"executable memory",
         [] { syscall(SYS_mmap, 0, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0); }},
        {"a file's memory", [] { syscall(SYS_mmap, 0, 4096, PROT_READ, MAP_PRIVATE, STDIN_FILENO, 0); }},
    };
    for (const auto& [what, call] : forbidden)
        EXPECT_EQ(UnderTheFilter(call), std::pair(128 + SIGSYS, std::string("ready refused"))) << what;

    const auto useMemory = [] {
        std::vector<char> block(64 << 20, 1);
        block.resize(block.size() * 2, 2);
    };
    EXPECT_EQ(UnderTheFilter(useMemory), std::pair(0, std::string("ready refused survived")));
}

/// What a helper that `prlimit` starts under an address-space limit does with a decode of `encoded`, whose pixels
/// are `rows` x `cols` of `pixelBytes` each.
struct LimitedRun
{
    bool ready = false;
    bool answered = false;
    JxrHelper::Answer answer;
    int status = 0;
};

LimitedRun RunLimitedHelper(const std::string& encoded, uint64_t rows, uint64_t cols, uint64_t pixelBytes,
                            uint64_t addressSpace)
{
    using namespace JxrHelper;
    const int encodedFile = memfd_create("encoded", MFD_CLOEXEC), pixelFile = memfd_create("pixels", MFD_CLOEXEC);
    EXPECT_EQ(write(encodedFile, encoded.data(), encoded.size()), std::ssize(encoded));
    // The pixels take no memory until somebody touches them.
    EXPECT_EQ(ftruncate(pixelFile, static_cast<off_t>(rows * cols * pixelBytes)), 0);

    Request request;
    request.task = Task::Decode;
    request.host = getpid();
    request.encodedBytes = encoded.size();
    request.addressSpace = uint64_t{8} << 30;
    request.cpuSeconds = 10;
    request.pixelBytes = pixelBytes;
    request.rows = rows;
    request.cols = cols;
    request.bandRows = rows;
    int requests[2], answers[2];
    EXPECT_EQ(pipe2(requests, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(answers, O_CLOEXEC), 0);
    EXPECT_EQ(write(requests[1], &request, sizeof request), ssize_t{sizeof request});
    close(requests[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const auto& [descriptor, number] : {std::pair{requests[0], RequestPipe},
                                             {answers[1], AnswerPipe},
                                             {encodedFile, EncodedFile},
                                             {pixelFile, PixelFile}})
        posix_spawn_file_actions_adddup2(&actions, descriptor, number);
    // prlimit replaces itself with the helper, whose parent is then this process, as its request says.
    const std::string helper = BesideThisBinary(ProgramName).string();
    std::string prlimit = "prlimit", limit = "--as=" + std::to_string(addressSpace);
    char* const arguments[] = {prlimit.data(), limit.data(), const_cast<char*>(helper.c_str()), nullptr};
    pid_t child = 0;
    EXPECT_EQ(posix_spawnp(&child, prlimit.c_str(), &actions, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (const int descriptor : {requests[0], answers[1], encodedFile, pixelFile})
        close(descriptor);

    LimitedRun run;
    char ready = 0;
    run.ready = read(answers[0], &ready, 1) == 1 && ready == Ready;
    run.answered = run.ready && read(answers[0], &run.answer, sizeof run.answer) == ssize_t{sizeof run.answer};
    close(answers[0]);
    EXPECT_EQ(waitpid(child, &run.status, 0), child);
    return run;
}

/// The helper passes on the address-space limit of the host that started it, and says when its data do not fit.
TEST(JxrSandbox, TheHelperKeepsToItsHostsLimitAndSaysWhenItsDataDoNotFit)
{
    // A gigabyte of pixels.
    const std::string encoded = Encoded(Tree(Option::ImageType, "jxr"), MakePicture(16, 16, PixelType::Rgb));
    const LimitedRun run = RunLimitedHelper(encoded, 16384, 16384, 4, 256 << 20);
    EXPECT_FALSE(run.ready) << "it got ready";
    EXPECT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), JxrHelper::NoMemory);
}

/// jxrlib reports a lack of memory as it reports damage, which the host would pass over as an unusable layer.
TEST(JxrSandbox, UnderAnyLimitTheHelperDecodesOrSaysThatItRanOutOfMemory)
{
    constexpr uint64_t Side = 2048, PixelBytes = 3, Megabyte = 1 << 20, Step = 64 << 10;
    const std::string encoded = Encoded(Tree(Option::ImageType, "jxr"), MakePicture(Side, Side, PixelType::Rgb));
    const auto runUnder = [&](uint64_t limit) { return RunLimitedHelper(encoded, Side, Side, PixelBytes, limit); };

    // Below the first limit, by the megabyte, at which it maps its data, it does not get ready.
    uint64_t limit = Side * Side * PixelBytes;
    while (!runUnder(limit).ready && limit < uint64_t{256} * Megabyte)
        limit += Megabyte;
    int ranOut = 0, decoded = 0;
    for (limit -= Megabyte; decoded < 3 && limit < uint64_t{256} * Megabyte; limit += Step)
    {
        const LimitedRun run = runUnder(limit);
        const bool exited = WIFEXITED(run.status);
        if (run.answered && run.answer.decoded && exited && WEXITSTATUS(run.status) == 0)
            ++decoded;
        else if (!run.answered && exited && WEXITSTATUS(run.status) == JxrHelper::NoMemory)
            ranOut += run.ready ? 1 : 0;
        else
            ADD_FAILURE() << limit << " bytes: answered " << run.answered << ", decoded " << int{run.answer.decoded}
                          << ", status " << run.status;
    }
    // Between the limit at which it maps its data and the one at which it decodes, jxrlib ran out.
    EXPECT_GT(ranOut, 0);
    EXPECT_EQ(decoded, 3);
}

} // namespace
} // namespace Tav::ImageIO
