/*
 * Runs one export of the built module in a fresh Node process and returns its cost. The three
 * public functions differ only in the export's name, its paths and the output that RunJob removes
 * first. The time comes from the script inside Node, the memory from Measure.
 */
#include "Frame/Jobs.h"

#include <Support/Files.h>

namespace fs = std::filesystem;

namespace Bench {
namespace {

/// Times the job itself, without the start of Node and the loading of the module.
constexpr const char* JobScript = R"(
    const [, library, report, name, ...paths] = process.argv;
    const job = require(library)[name];
    const start = performance.now();
    job(...paths, (error) => {
        if (error) throw error;
        fs.writeFileSync(report, String((performance.now() - start) / 1000));
    });)";

Cost RunJob(const std::vector<std::string>& nameAndPaths, const fs::path& output)
{
    // Measured once, on the first job, and subtracted from the peak of every later one.
    static const Cost loaded = Measure({{"node", "-e", "require(process.argv[1])", Built("opxTools.node")}});

    // Happens before the process starts, so it is not timed. It takes a file or a folder, and a
    // missing output is no error.
    fs::remove_all(output);
    const Testing::TempFolder folder;
    Testing::Command command{{"node", "-e", JobScript, Built("opxTools.node"), folder / "seconds"}};
    command.arguments.insert(command.arguments.end(), nameAndPaths.begin(), nameAndPaths.end());
    // A job that reports an error throws inside Node, so Measure throws here before the missing
    // seconds are read.
    const double peakBytes = Measure(command).peakBytes - loaded.peakBytes;
    return {std::stod(Testing::ReadFile(folder / "seconds")), peakBytes};
}

} // namespace

Cost ConvertPackage(const fs::path& package, const fs::path& viewerFolder)
{
    return RunJob({"extractKroTrek", package, viewerFolder}, viewerFolder);
}

Cost Extract(const fs::path& projectFile, const fs::path& viewerFolder)
{
    return RunJob({"extractVistrelData", projectFile, viewerFolder}, viewerFolder);
}

Cost Pack(const fs::path& viewerFolder, const fs::path& projectFile)
{
    return RunJob({"createOpxFileFromVistrelFolder", viewerFolder, projectFile.parent_path(), projectFile, ""},
                  projectFile);
}

} // namespace Bench
