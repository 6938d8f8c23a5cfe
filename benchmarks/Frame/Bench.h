#pragma once

#include <Support/Process.h>

#include <functional>
#include <string>

/// The frame of a benchmark program. Timings of one machine mean little on another, so every figure is reported
/// beside a floor: the cost, in the same run, of the work that cannot be avoided.
namespace Bench {

/// Defined by each benchmark; the frame brings `main`. `scratch` is an empty folder that is removed afterwards.
/// An exception fails the benchmark.
void Run(const std::filesystem::path& scratch);

struct Cost
{
    double seconds = 0;
    double peakBytes = 0;
};

/// The path of something at the top of the build folder, such as "cubeprobe" or "opxTools.node".
std::string Built(const std::string& name);

/// Runs a command to its end. Throws unless its status is 0.
Cost Measure(Testing::Command command);

/// Runs `work` in this process. Its memory is not measured.
Cost Time(const std::function<void()>& work);

struct Comparison
{
    Cost subject;
    Cost floor;
};

/// Takes the two in turns, so that a busy spell of the machine hits both, and keeps the lowest figures of each.
Comparison Compare(int rounds, const std::function<Cost()>& subject, const std::function<Cost()>& floor);

/// A line of the table, which shows `value` / `floor` and whether that is within `maxRatio`.
struct Row
{
    std::string name;
    std::string unit;
    double value = 0;
    double floor = 0;
    double maxRatio = 0;
    /// What the floor is, in a few words.
    std::string floorName;
};

/// A limit on the ratio to a one-thread floor, as measured with headroom on a machine of `cores` processors. A job on
/// fewer processors does less at once, so the limit grows in proportion, but never beyond `loosest`, which holds on
/// any machine.
double ForTheseCores(double limit, int cores, double loosest);

void Report(const Row& row);
void ReportTime(const std::string& name, const Comparison& costs, double maxRatio, const std::string& floorName);
void ReportMemory(const std::string& name, double bytes, double floorBytes, double maxRatio,
                  const std::string& floorName);

} // namespace Bench
