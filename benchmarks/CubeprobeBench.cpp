#include "Frame/Bench.h"

#include <Scans/SampleScan.h>
#include <Support/Files.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr int WarmRequests = 1'000'000;

/// All over the scan, so that the planes do not stay in the processor's cache.
void WriteRequests(const fs::path& path, int count)
{
    std::mt19937 random;
    std::uniform_real_distribution<float> position;
    std::ofstream requests(path);
    for (int id = 0; id < count; ++id)
        requests << id << " room " << random() % 6 << ' ' << position(random) << ' ' << position(random) << " 1024\n";
}

/// A program that fails every request would be quick.
void RequirePoints(const fs::path& output, int requestCount)
{
    std::ifstream replies(output);
    int points = 0;
    for (std::string line; std::getline(replies, line);)
        points += line.find(" OK ") != line.npos;
    if (points < 0.9 * requestCount)
        throw std::runtime_error("cubeprobe found too few points");
}

/// The same, fed through a pipe, which can run empty while the program waits for the next request.
Testing::Command PipedIn(Testing::Command command)
{
    command.arguments.insert(command.arguments.begin(), {"sh", "-c", R"(cat | "$@")", "sh"});
    return command;
}

Bench::Comparison CompareWith(Testing::Command floor, int requestCount, int rounds, const fs::path& scratch,
                              bool pipedIn = false)
{
    Testing::Command probe = {
        {Bench::Built("cubeprobe")}, scratch, scratch / "requests", scratch / "replies", "/dev/null"};
    floor.input = probe.input;
    floor.output = scratch / "echoes";
    if (pipedIn)
    {
        probe = PipedIn(probe);
        floor = PipedIn(floor);
    }
    WriteRequests(probe.input, requestCount);
    const auto costs = Bench::Compare(
        rounds, [&] { return Bench::Measure(probe); }, [&] { return Bench::Measure(floor); });
    RequirePoints(probe.output, requestCount);
    return costs;
}

} // namespace

void Bench::Run(const fs::path& scratch)
{
    const fs::path scan = scratch / "data/scans/room";
    Testing::WriteSampleScan(scan, {.faceSize = 1024, .version = 1.0f});

    Testing::Command inflate = {{Built("inflate-planes")}, scan};
    for (int face = 0; face < 6; ++face)
        inflate.arguments.push_back(Testing::PointFileName(face));

    ReportTime("cubeprobe: load 6 x 1024 x 1024", CompareWith(inflate, 1, 15, scratch), 1.25,
               "read and inflate the planes");
    const Testing::Command echo = {{"grep", "--line-buffered", ""}};
    ReportTime("cubeprobe: a million requests", CompareWith(echo, WarmRequests, 3, scratch), 1,
               "grep --line-buffered echoing them");
    ReportTime("cubeprobe: a million requests piped in", CompareWith(echo, WarmRequests, 3, scratch, true), 1,
               "the same echo, piped in the same way");
}
