/*
 * Benchmarks package conversion at two sizes: 2048 against one thread's image work for time and a
 * byte a pixel for memory, and 5120 against a fixed memory budget. ReportSetup writes a sample
 * package, converts it once to get the faces for the floor, then compares repeated conversions
 * with that floor.
 */
#include "Frame/BareFaces.h"
#include "Frame/Jobs.h"

#include <Packages/SamplePackage.h>

namespace fs = std::filesystem;
using namespace Bench;
using Color = Testing::SampleSetup::Color;

namespace {

void ReportSetup(const std::string& name, Color color, double maxTimeRatio, const fs::path& scratch)
{
    const fs::path package = scratch / "package", viewer = scratch / "viewer";
    Testing::SamplePackage::Single(BareFaces::Size, color).Write(package);
    ConvertPackage(package, viewer);

    std::vector<std::string> layers = {"Img", "scanintensity", "intensityhue"};
    if (color == Color::Hdr)
        layers.emplace_back("hdr");
    // The faces must be decoded before the comparison, as each conversion removes the viewer
    // folder.
    const BareFaces faces(viewer / "Centre", layers);
    const Comparison costs = Compare(
        5, [&] { return ConvertPackage(package, viewer); }, [&] { return Time([&] { faces.ResizeAndEncode(); }); });

    ReportTime(name, costs, maxTimeRatio, "one thread resizing and encoding");
    // The floor is 6 x 2048 x 2048 bytes, about 25 MB, so the limit is about 805 MB.
    ReportMemory(name, costs.subject.peakBytes, 6.0 * BareFaces::Size * BareFaces::Size, 32, "a byte for each pixel");
}

} // namespace

void Bench::Run(const fs::path& scratch)
{
    // On 15 processors, a job that works on the six faces apart and no finer measures 0.36x and 0.49x at best.
    ReportSetup("package: 2048, 8-bit colour", Color::Plain, ForTheseCores(0.33, 15, 2), scratch);
    ReportSetup("package: 2048, HDR colour", Color::Hdr, ForTheseCores(0.43, 15, 1), scratch);

    Testing::SamplePackage::Single(5120, Color::Hdr).Write(scratch / "package");
    // With a maximum ratio of 1, the floor of 5e9 bytes is itself the limit.
    ReportMemory("package: 5120, HDR colour", ConvertPackage(scratch / "package", scratch / "viewer").peakBytes, 5e9, 1,
                 "the budget");
}
