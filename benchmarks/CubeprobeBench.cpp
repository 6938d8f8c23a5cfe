#include "Frame/Bench.h"

#include <Scans/SampleScan.h>
#include <Support/Files.h>

#include <fstream>
#include <random>
#include <stdexcept>
#include <utility>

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

/// The replies among the lines of the output, without the texts of a load, and how many of them give a point.
std::pair<std::string, int> RepliesIn(const fs::path& output)
{
    std::ifstream lines(output);
    std::string replies;
    int points = 0;
    for (std::string line; std::getline(lines, line);)
    {
        const bool point = line.find(" OK ") != line.npos;
        points += point;
        if (point || line.find(" ERR ") != line.npos)
            replies += line + '\n';
    }
    return {replies, points};
}

/// The same, fed through a pipe, which can run empty while the program waits for the next request.
Testing::Command PipedIn(Testing::Command command)
{
    command.arguments.insert(command.arguments.begin(), {"sh", "-c", R"(cat | "$@")", "sh"});
    return command;
}

enum class Floor
{
    Loads,
    Answers,
    AnswersPipedIn
};

Bench::Comparison CompareWith(Testing::Command floor, Floor kind, int requestCount, int rounds, const fs::path& scratch)
{
    Testing::Command probe = {
        {Bench::Built("cubeprobe")}, scratch, scratch / "requests", scratch / "replies", "/dev/null"};
    floor.input = probe.input;
    floor.output = scratch / "floor output";
    if (kind == Floor::AnswersPipedIn)
    {
        probe = PipedIn(probe);
        floor = PipedIn(floor);
    }
    WriteRequests(probe.input, requestCount);
    const auto costs = Bench::Compare(
        rounds, [&] { return Bench::Measure(probe); }, [&] { return Bench::Measure(floor); });
    // A program that fails every request would be quick, and a floor that answers otherwise does other work.
    const auto [replies, points] = RepliesIn(probe.output);
    if (points < 0.9 * requestCount)
        throw std::runtime_error("cubeprobe found too few points");
    if (kind != Floor::Loads && RepliesIn(floor.output).first != replies)
        throw std::runtime_error("the floor's replies differ from cubeprobe's");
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

    ReportTime("cubeprobe: load 6 x 1024 x 1024", CompareWith(inflate, Floor::Loads, 1, 15, scratch), 1.25,
               "read and inflate the planes");
    // The floor answers the same requests with the same parsers and arithmetic, in one plain loop that writes large
    // blocks, so the ratio shows what our program adds, whatever a system call costs on the machine: its cache of
    // scans, its checks of each line, and its stream's smaller blocks. It measured 1.1 to 1.2 times on a quiet machine
    // and 0.85 to 1.45 times on a busy one, where either program's best of nine runs moved by a third.
    Testing::Command plain = {{Built("plain-answers"), "room"}, scratch};
    for (int face = 0; face < 6; ++face)
        plain.arguments.push_back(fs::relative(scan / Testing::PointFileName(face), scratch));
    ReportTime("cubeprobe: a million requests", CompareWith(plain, Floor::Answers, WarmRequests, 9, scratch), 1.6,
               "a plain loop giving the same replies");
    ReportTime("cubeprobe: a million requests piped in",
               CompareWith(plain, Floor::AnswersPipedIn, WarmRequests, 9, scratch), 1.6,
               "the same loop, piped in the same way");
}
