/*
 * Runs a benchmark from main, which hands Run a temporary folder and turns an exception into exit
 * status 1. Measure starts a command through the measure program and reads back its cost, while
 * Time covers work done in this process. Compare repeats a subject and its floor, and the Report
 * functions print one tab-separated row for each result.
 */
#include "Frame/Bench.h"

#include <Support/Files.h>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace Bench {
namespace {

// Takes each figure by itself, so the seconds and the bytes may come from different runs.
Cost Lowest(const Cost& a, const Cost& b)
{
    return {std::min(a.seconds, b.seconds), std::min(a.peakBytes, b.peakBytes)};
}

} // namespace

std::string Built(const std::string& name)
{
    return PROGRAMS_FOLDER "/" + name;
}

Cost Measure(Testing::Command command)
{
    const Testing::TempFolder folder;
    const std::string program = command.arguments.at(0), report = folder / "report";
    // The command becomes the last arguments of measure, so its own name is copied first for the
    // error message.
    command.arguments.insert(command.arguments.begin(), {Built("measure"), report});
    if (const int status = Testing::Process(command).Wait(); status != 0)
        throw std::runtime_error(program + " ended with status " + std::to_string(status));

    Cost cost;
    std::istringstream(Testing::ReadFile(report)) >> cost.seconds >> cost.peakBytes;
    return cost;
}

Cost Time(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

Comparison Compare(int rounds, const std::function<Cost()>& subject, const std::function<Cost()>& floor)
{
    Comparison best = {subject(), floor()};
    // The first round ran above, so 15 rounds make 15 runs of each, and a count below 1 still
    // makes one. Braces evaluate from left to right, which keeps the subject before the floor.
    for (int round = 1; round < rounds; ++round)
        best = {Lowest(best.subject, subject()), Lowest(best.floor, floor())};
    return best;
}

double ForTheseCores(double limit, int cores, double loosest)
{
    // As many as the module's loops may use.
    const int here = std::max(omp_get_max_threads(), 1);
    // With a limit of 0.33 for 15 cores and a loosest of 2, five cores give 0.99, one core gives 2
    // instead of 4.95, and 30 cores keep 0.33.
    return std::min(loosest, limit * std::max(1.0, static_cast<double>(cores) / here));
}

// The fields are separated by tabs; scripts/bench lays them out.
void Report(const Row& row)
{
    std::printf("%s\t%s\t%g\t%g\t%g\t%s\n", row.name.c_str(), row.unit.c_str(), row.value, row.floor, row.maxRatio,
                row.floorName.c_str());
    std::fflush(stdout);
}

void ReportTime(const std::string& name, const Comparison& costs, double maxRatio, const std::string& floorName)
{
    Report({name, "ms", costs.subject.seconds * 1000, costs.floor.seconds * 1000, maxRatio, floorName});
}

void ReportMemory(const std::string& name, double bytes, double floorBytes, double maxRatio,
                  const std::string& floorName)
{
    Report({name + ", memory", "MB", bytes / 1e6, floorBytes / 1e6, maxRatio, floorName});
}

} // namespace Bench

int main(int, char** argv)
{
    try
    {
        const Testing::TempFolder scratch;
        Bench::Run(scratch.Path());
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
