// measure REPORT PROGRAM [ARGUMENT...]: runs the program, and writes its seconds and its peak bytes to REPORT.
//
// Linux counts the memory of the process that forked towards a child's peak. A benchmark holds large samples, so it
// starts what it measures through this small program.

#include <Support/Process.h>

#include <sys/resource.h>

#include <chrono>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;

    const auto start = std::chrono::steady_clock::now();
    const int status = Testing::Process({.arguments = {argv + 2, argv + argc}, .input = "", .output = ""}).Wait();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::ofstream(argv[1]) << elapsed.count() << ' ' << usage.ru_maxrss * 1024 << '\n';
    return status;
}
