#include "Frame/BareFaces.h"
#include "Frame/BareJxr.h"
#include "Frame/Jobs.h"

#include <ImageIO/CubemapReader.h>
#include <ImageIO/CubemapWriter.h>
#include <ImageIO/Reader.h>
#include <Projects/ProjectBuilder.h>
#include <Projects/SampleProject.h>
#include <Support/Files.h>

#include <fcntl.h>
#include <omp.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace fs = std::filesystem;
using namespace Bench;
using namespace Tav;
using Testing::Must;

namespace {

/// A uniform sample project, and the places where it is extracted to and packed again.
struct RoundTrip
{
    RoundTrip(const fs::path& scratch, int setupCount, int faceSize)
        : project(scratch / (std::to_string(setupCount) + ".opx")), viewer(scratch / std::to_string(setupCount)),
          packed(scratch / "packed.opx")
    {
        Testing::SampleProject{.setupCount = setupCount, .faceSize = faceSize, .uniform = true}.Write(project);
    }

    Cost Extraction() const { return Extract(project, viewer); }
    Cost Creation() const { return Pack(viewer, packed); }

    fs::path project, viewer, packed;
};

// OpenCV has no JPEG XR, so the floors reach the stored layers' codecs through the cube-map container. Its JPEG XR
// faces are decoded in a helper process, and so the floor of the extraction decodes those here, with jxrlib alone.

DataAccessHandle Layer(const ProjHier::Setup& setup, const char* layer)
{
    DataAccessHandle source;
    Must(setup.GetPanoAccessHandle(layer, source, "rb"));
    return source;
}

Cubemap Decode(const ProjHier::Setup& setup, const char* layer)
{
    ImageIO::CubemapReader reader;
    Must(reader.Open(Layer(setup, layer)));
    Cubemap cube;
    Must(reader.Read({}, cube));
    return cube;
}

void DecodeJxrFacesHere(const ProjHier::Setup& setup, const char* layer)
{
    for (const std::string& face : CubemapFaces(Testing::ReadBytes(Layer(setup, layer))))
        DecodeJxrHere(face);
}

void Encode(const Cubemap& cube, const char* imageType)
{
    PropertyContainer options;
    options.Set(ImageIO::Option::ImageType, imageType);
    Array bytes;
    Must(ImageIO::CubemapWriter::Write(options, cube, bytes));
}

Cost TimeOnOneThread(const std::function<void()>& work)
{
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    const Cost cost = Time(work);
    omp_set_num_threads(threads);
    return cost;
}

// The limits of the two rows below hold with room on 15 processors. A job that works on the six faces of a layer apart
// and no finer measures 0.25x and 0.34x at best there, and so shows as over them.

void ReportExtraction(const RoundTrip& trip)
{
    trip.Extraction();
    const BareFaces faces(trip.viewer / "Setup", {"Img", "hdr", "scanintensity", "intensityhue"});
    const ProjHier::Setup setup = Testing::SetupsOf(Testing::OpenProject(trip.project)).at(0);
    const auto bare = [&] {
        for (const char* layer : {"camera", "scanintensity"})
            Decode(setup, layer);
        DecodeJxrFacesHere(setup, "hdr");
        faces.ResizeAndEncode();
    };
    ReportTime("extraction: 2048",
               Compare(
                   3, [&] { return trip.Extraction(); }, [&] { return TimeOnOneThread(bare); }),
               ForTheseCores(0.21, 15, 0.6), "one thread decoding, resizing and encoding");
}

void ReportCreation(const RoundTrip& trip)
{
    trip.Creation();
    BareFaces faces(trip.viewer / "Setup", {"Img", "hdr", "scanintensity"});
    const ProjHier::Setup setup = Testing::SetupsOf(Testing::OpenProject(trip.packed)).at(0);
    const std::pair<Cubemap, const char*> layers[] = {{Decode(setup, "camera"), "jpg"},
                                                      {Decode(setup, "hdr"), "jxr"},
                                                      {Decode(setup, "scanintensity"), "jpg"},
                                                      {Decode(setup, "scandepth"), "jxr"},
                                                      {Decode(setup, "depthmask"), "png"}};
    const auto bare = [&] {
        faces.Decode();
        for (const auto& [cube, imageType] : layers)
            Encode(cube, imageType);
    };
    ReportTime("creation: 2048",
               Compare(
                   3, [&] { return trip.Creation(); }, [&] { return TimeOnOneThread(bare); }),
               ForTheseCores(0.29, 15, 0.6), "one thread decoding and encoding");
}

/// Starts the module's JPEG XR helper with no request, which it refuses at once, and waits for it: the cost of
/// starting that program, with the libraries it loads, and nothing of what it does once it runs.
void StartRefusingHelper()
{
    static const std::string path = Built("jxr-decoder");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    char* const environment[] = {nullptr};
    pid_t child = 0;
    int status = 0;
    const bool ran = posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environment) == 0 &&
                     waitpid(child, &status, 0) == child;
    posix_spawn_file_actions_destroy(&actions);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) == 0)
        throw std::runtime_error("The JPEG XR helper did not refuse an empty request");
}

/// What a face costs in the helper process, where the module decodes JPEG XR, against jxrlib's own work here and two
/// bare starts of the helper: the ratio is what the sandbox adds, whatever starting a program costs on the machine.
/// The two take each face in turns, and each face counts at its best of the rounds: a busy spell, or memory that is
/// slow to come on one round, then costs neither side.
void ReportSandbox(const RoundTrip& trip, int faceSize, int rounds)
{
    const ProjHier::Setup setup = Testing::SetupsOf(Testing::OpenProject(trip.project)).at(0);
    const std::array<std::string, 6> faces = CubemapFaces(Testing::ReadBytes(Layer(setup, "hdr")));
    const auto sandboxed = [](const std::string& face) {
        ImageIO::Reader reader;
        Must(reader.Open(Array::CopyOf(reinterpret_cast<const uint8_t*>(face.data()), face.size())));
        Matrix image;
        Must(reader.Read({}, image));
    };
    const auto bare = [](const std::string& face) {
        DecodeJxrHere(face);
        for (int start = 0; start < 2; ++start)
            StartRefusingHelper();
    };
    std::array<double, 6> bestSandboxed, bestBare;
    bestSandboxed.fill(INFINITY);
    bestBare.fill(INFINITY);
    for (int round = 0; round < rounds; ++round)
        for (size_t face = 0; face < faces.size(); ++face)
        {
            bestSandboxed[face] = std::min(bestSandboxed[face], Time([&] { sandboxed(faces[face]); }).seconds);
            bestBare[face] = std::min(bestBare[face], Time([&] { bare(faces[face]); }).seconds);
        }
    const auto perFace = [](const std::array<double, 6>& best) {
        return Cost{std::accumulate(best.begin(), best.end(), 0.0) / best.size()};
    };
    // Each helper is a fresh process, and faults in the pages of the pixels anew, where the floor reuses warm memory:
    // for a large face that is a tenth to a fifth of the decode.
    ReportTime("sandbox: a JPEG XR face of " + std::to_string(faceSize), {perFace(bestSandboxed), perFace(bestBare)},
               faceSize > 256 ? 1.5 : 1.75, "jxrlib here, and two bare starts of the helper");
}

/// A limit of 0 leaves the memory out.
void ReportGrowth(const std::string& large, const RoundTrip& many, const std::string& small, const RoundTrip& few,
                  double maxTimeRatio, double maxMemoryRatio)
{
    for (const auto job : {&RoundTrip::Extraction, &RoundTrip::Creation})
    {
        const std::string name = (job == &RoundTrip::Extraction ? "extraction: " : "creation: ") + large;
        const Comparison costs = Compare(
            2, [&] { return (many.*job)(); }, [&] { return (few.*job)(); });
        ReportTime(name, costs, maxTimeRatio, small);
        if (maxMemoryRatio > 0)
            ReportMemory(name, costs.subject.peakBytes, costs.floor.peakBytes, maxMemoryRatio, small);
    }
}

/// A viewer folder of one tiny setup, whose one snapshot has the sample's markups `copies` times over.
fs::path MarkedUpFolder(const fs::path& scratch, int copies)
{
    const fs::path project = scratch / "marked.opx", viewer = scratch / ("marked " + std::to_string(copies));
    if (!fs::exists(project))
        Testing::SampleProject{.setupCount = 1, .faceSize = 8, .uniform = true}.Write(project);
    Extract(project, viewer);

    const fs::path snapshots = viewer / "Setup" / "SnapShots.xml";
    constexpr std::string_view Open = "<marks>";
    std::string xml = Testing::ReadFile(snapshots);
    const size_t open = xml.find(Open), end = xml.find("</marks>");
    if (open == std::string::npos || end == std::string::npos)
        throw std::runtime_error("The sample's snapshot has no markups.");
    const size_t begin = open + Open.size();
    const std::string marks = xml.substr(begin, end - begin);
    std::string many;
    for (int i = 0; i < copies; ++i)
        many += marks;
    Testing::WriteFile(snapshots, xml.replace(begin, end - begin, many));
    return viewer;
}

/// A snapshot's list of markups is sent once, so ten times the markups take about ten times as long: 7.7 to 12.8 times
/// as measured, with no part of the profile growing faster than the rest. Sent again with each new markup, the lists
/// would make the time grow with the square of their number, a hundred times.
void ReportMarkups(const fs::path& scratch)
{
    const fs::path few = MarkedUpFolder(scratch, 600), many = MarkedUpFolder(scratch, 6000);
    const fs::path packed = scratch / "marked-packed.opx";
    ReportTime("creation: 42000 markups in a snapshot",
               Compare(
                   2, [&] { return Pack(many, packed); }, [&] { return Pack(few, packed); }),
               20, "4200 markups");
}

} // namespace

void Bench::Run(const fs::path& scratch)
{
    const RoundTrip one(scratch, 1, BareFaces::Size);
    ReportSandbox(one, BareFaces::Size, 7);
    fs::create_directory(scratch / "small");
    ReportSandbox({scratch / "small", 1, 64}, 64, 200);
    ReportExtraction(one);
    ReportCreation(one);
    // Setups are converted one after another, so memory must not grow with their number: a job that held them all
    // would take several times as much. The peak moves with how the blocks fall among malloc's arenas, of which the
    // threads share two. Their time measured 7.5 to 9.7 times.
    ReportGrowth("8 setups of 2048", {scratch, 8, BareFaces::Size}, "one setup", one, 10, 1.5);

    // Every setup lists all others as its neighbours, so four times the setups may take sixteen times as long.
    ReportGrowth("500 tiny setups", {scratch, 500, 8}, "125 setups", {scratch, 125, 8}, 16, 0);

    ReportMarkups(scratch);
}
