/*
 * Starts a command by fork and exec, and collects its exit status or its count of write calls. A
 * positive `m_id` marks a child that is not yet reaped; Wait sets it to 0, after which both
 * queries throw and the destructor does nothing.
 */
#include "Support/Process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

namespace Testing {
namespace {

bool Redirect(int stream, const std::filesystem::path& path)
{
    if (path.empty())
        return true;
    const int mode = stream == STDIN_FILENO ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    // The copy that dup2 makes lacks the close-on-exec flag, so the program gets the stream but
    // not this extra descriptor.
    const int file = open(path.c_str(), mode | O_CLOEXEC, 0666);
    return file >= 0 && dup2(file, stream) >= 0;
}

} // namespace

Process::Process(const Command& command)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command.arguments)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    m_id = fork();
    if (m_id < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
    if (m_id > 0)
        return;

    // The folder changes last, so relative stream paths start from our folder, not from the
    // command's.
    if (Redirect(STDIN_FILENO, command.input) && Redirect(STDOUT_FILENO, command.output) &&
        Redirect(STDERR_FILENO, command.errors) && chdir(command.folder.c_str()) == 0)
        execvp(arguments[0], arguments.data());
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the
    // parent.
    _exit(127);
}

Process::~Process()
{
    if (m_id > 0)
    {
        kill(m_id, SIGKILL);
        waitpid(m_id, nullptr, 0);
    }
}

int Process::Wait()
{
    int status = 0;
    if (m_id <= 0 || waitpid(std::exchange(m_id, 0), &status, 0) < 0)
        throw std::runtime_error("There is no process to wait for");
    // A child ended by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

uint64_t Process::WriteCallsOnceEnded() const
{
    // The counts stay readable until the process is reaped, which WNOWAIT leaves to `Wait`.
    siginfo_t ended{};
    if (m_id <= 0 || waitid(P_PID, static_cast<id_t>(m_id), &ended, WEXITED | WNOWAIT) != 0)
        throw std::runtime_error("There is no process to wait for");
    std::ifstream counts("/proc/" + std::to_string(m_id) + "/io");
    for (std::string name; counts >> name;)
    {
        uint64_t value = 0;
        counts >> value;
        if (name == "syscw:")
            return value;
    }
    throw std::runtime_error("The kernel gives no count of write calls");
}

} // namespace Testing
