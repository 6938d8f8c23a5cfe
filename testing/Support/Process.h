#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Testing {

struct Command
{
    /// The program, looked up on the PATH unless it has a slash, and its arguments.
    std::vector<std::string> arguments;
    /// The working folder.
    std::filesystem::path folder = ".";
    // The files behind the standard streams. An empty path leaves the stream as ours.
    std::filesystem::path input = "/dev/null";
    std::filesystem::path output = "/dev/null";
    std::filesystem::path errors;
};

/// A running command. One that has not been waited for is killed with the object.
class Process
{
public:
    explicit Process(const Command& command);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    /// The exit status as a shell gives it: 127 when the program could not start, 128 plus a signal's number.
    int Wait();

    /// Waits for the end, and gives how many write calls the process made in its life, as the kernel counted them.
    /// `Wait` still gives the status.
    uint64_t WriteCallsOnceEnded() const;

private:
    int m_id;
};

} // namespace Testing
