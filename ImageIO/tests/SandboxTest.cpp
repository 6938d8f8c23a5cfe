// jxrlib decodes in a helper process that may die of damaged data without harm, and is allowed nothing else.

#include "Helpers.h"
#include "Jxr/Helper/Filter.h"

#include <Support/Process.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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

} // namespace
} // namespace Tav::ImageIO
