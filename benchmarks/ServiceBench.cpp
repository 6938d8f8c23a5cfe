// Whether the memory of a process that keeps converting levels off.

#include "Frame/Jobs.h"

#include <Packages/SamplePackage.h>
#include <Projects/SampleProject.h>

namespace {

/// Runs two jobs of each kind at once, round after round.
constexpr const char* RoundsScript = R"(
    const [, library, rounds] = process.argv;
    const call = (name, ...paths) => util.promisify(require(library)[name])(...paths);
    (async () => {
        for (let round = 0; round < rounds; ++round) {
            fs.rmSync('out', { recursive: true, force: true });
            fs.mkdirSync('out');
            await Promise.all(['out/a', 'out/b'].flatMap((out) => [
                call('extractKroTrek', 'package', `${out}1`),
                call('extractVistrelData', 'project.opx', `${out}2`),
                call('createOpxFileFromVistrelFolder', 'viewer', 'out', `${out}3`, ''),
            ]));
        }
    })();)";

} // namespace

// Node runs the script for 60 rounds and for 15, that is 360 jobs against 90, and the two peaks
// are compared. Memory that piled up from round to round would show as a higher peak in the longer
// run, which is allowed 1.25 times the shorter one's.
void Bench::Run(const std::filesystem::path& scratch)
{
    constexpr int FaceSize = 512;
    // The script names its three inputs by relative paths, so they must exist before it runs. The
    // viewer folder is extracted from the project and so comes last.
    Testing::SamplePackage::Survey(FaceSize).Write(scratch / "package");
    Testing::SampleProject{.faceSize = FaceSize}.Write(scratch / "project.opx");
    Extract(scratch / "project.opx", scratch / "viewer");

    const auto peakOf = [&](const char* rounds) {
        return Measure({{"node", "-e", RoundsScript, Built("opxTools.node"), rounds}, scratch}).peakBytes;
    };
    ReportMemory("service: 60 rounds of 6 jobs at once", peakOf("60"), peakOf("15"), 1.25, "15 rounds");
}
