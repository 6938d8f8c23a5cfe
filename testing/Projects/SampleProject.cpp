/*
 * Builds a whole project of the sample room: setups with their layers, points and markups, then
 * sitemaps and geotags, and finally the protection. Setups are drawn in turn from a short table of
 * kinds, and resources are rendered once for each kind in use, then stored in all its setups.
 * Setups must come first, because the maps read their poses and the geotags refer to their ids.
 * The same scale and room bounds place the setups on the floor plan.
 */
#include "Projects/SampleProject.h"

#include "Projects/ProjectContent.h"
#include "Projects/RoomLayers.h"
#include "Projects/SampleMarkups.h"
#include "Scans/Mask.h"
#include "Scans/SampleScan.h"

#include <ImageIO/Options.h>
#include <ProjectHierarchy/Markups/MarkupBinder.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Testing {

using namespace Tav;
using namespace Tav::ProjHier;
namespace ImageType = ImageIO::ImageType;

namespace {

constexpr int PixelsPerMetre = 50;

struct SetupKind
{
    std::string name;
    FurnishedRoom::Viewpoint viewpoint;
    std::vector<const char*> cubeLayers;
    std::vector<const char*> flatLayers;
    bool hasPoints = false;
    bool hasMarkups = false;
};

// The position in this list decides which setup gets which kind, so a new or moved entry changes
// the contents of existing samples. Two kinds share the name "Entrance" but differ in position and
// layers, so a name does not identify a setup.
std::vector<SetupKind> SetupKinds(bool uniform)
{
    if (uniform)
        return {{"Setup", {}, {"camera", "hdr", "scanintensity", "depthmask"}, {}, true, true}};
    return {
        {"Entrance",
         {{0, 0, 1.5}},
         {"camera", "hdr", "ir", "displayir", "scanintensity", "scandepth", "depthmask"},
         {},
         true,
         true},
        {"Küche 北/Ost", {{2, 1, 1.25}, std::numbers::pi / 6}, {}, {"camera", "hdr"}},
        {"Entrance", {{-2, 0.5, 1.75}}, {"camera", "scanintensity", "depthmask"}, {}, true},
        {"Store", {{-1, -2, 1.5}}, {"scanintensity"}},
    };
}

Quaternion AboutZ(double radians)
{
    // A unit quaternion with its real part last holds the half angle: a quarter turn gives (0, 0,
    // 0.707, 0.707).
    return {0, 0, std::sin(radians / 2), std::cos(radians / 2)};
}

PropertyContainer SetupMetadata(int number)
{
    PropertyContainer metadata = Texts({{"ScannerModel", "Sample scanner"},
                                        {"ScannerSerialNumber", "4711"},
                                        {"OwnerInfo/Copyright", "© The sample surveyors"}});
    metadata.Set("PanosAreInSetupFrame", true);
    // Each setup is stamped 600 after the one before it, so number 3 lies 1800 after the first.
    metadata.Set("tTimeStamp", uint64_t{1562245389} + 600 * number);
    metadata.Set("PointCount", uint64_t{5000000});
    metadata.Set("Vistrel/PointCount-0", 24000);
    metadata.Set("Vistrel/Precision-0", 0.002);
    return metadata;
}

/// Renders the resources once, for all setups of the kind.
void AddResources(const SetupKind& kind, const std::vector<Setup>& setups, const SampleProject& sample)
{
    const int faceSize = sample.faceSize;
    const auto addLayer = [&](const char* layer, const std::string& bytes) {
        for (const Setup& setup : setups)
            AddLayer(setup, layer, bytes);
    };
    for (const char* layer : kind.cubeLayers)
        addLayer(layer, RenderCubeLayer(layer, kind.viewpoint, faceSize));
    // Given HDR bytes replace the rendered panorama unchanged, but only for the flat "hdr" layer.
    // Otherwise the face size serves as the height, so 64 gives a picture of 128 x 64. Passing
    // `layer.data()` on is possible because the view covers a whole literal with its closing zero.
    for (const std::string_view layer : kind.flatLayers)
        addLayer(layer.data(), layer == "hdr" && !sample.flatHdr.empty()
                                   ? sample.flatHdr
                                   : RenderFlatLayer(layer, kind.viewpoint, faceSize));

    const auto [x, y, z] = kind.viewpoint.position;
    // The condition includes `hasPoints`, so kinds without points skip all six faces.
    for (int face = 0; kind.hasPoints && face < 6; ++face)
    {
        // The point grid stops growing at 1024 while the pictures do not: a face size of 2048
        // still gives points for 1024.
        const PointFile points = MakeSampleFace({{x, y, z}, std::min(faceSize, 1024)}, face);
        // The file and its mask come from the same points and must be stored under the same face,
        // or the mask would not fit.
        const std::string file = EncodePointFile(points), mask = EncodeMask(points);
        for (const Setup& setup : setups)
        {
            AddPointFile(setup, face, file);
            AddMask(setup, face, mask);
        }
    }
}

std::vector<Setup> AddSetups(ProjectBuilder& builder, const SampleProject& sample)
{
    Markups::MarkupBinder binder;
    Markups::Presentation presentation;
    Must(builder.GetTerrestrial().GetMarkupBinder(binder));
    Must(binder.CreatePresentation(presentation, "Inspection"));

    const std::vector<SetupKind> kinds = SetupKinds(sample.uniform);
    // With fewer setups than kinds, only the kinds in use get a group, and so only those are
    // rendered: two setups need the first two kinds.
    std::vector<std::vector<Setup>> byKind(std::min<size_t>(kinds.size(), sample.setupCount));
    std::vector<Setup> setups;
    for (int i = 0; i < sample.setupCount; ++i)
    {
        // Kinds repeat in order, and repeats carry their number. With four kinds, the fifth setup
        // (i = 4) is another "Entrance", named "Entrance 5"; the first four keep the plain names.
        const SetupKind& kind = kinds[i % kinds.size()];
        const std::string name = i < std::ssize(kinds) ? kind.name : kind.name + ' ' + std::to_string(i + 1);
        setups.push_back(
            builder.AddSetup(name, {kind.viewpoint.position, AboutZ(kind.viewpoint.heading)}, SetupMetadata(i)));
        byKind[i % kinds.size()].push_back(setups.back());
        if (kind.hasMarkups)
            AddSampleSnapshot(presentation, setups.back().GetId());
    }
    // One save after the loop covers the snapshots of all setups.
    Must(presentation.SaveMarkups());

    // Group `i` holds the setups of kind `i`, since both lists use the same index.
    for (size_t i = 0; i < byKind.size(); ++i)
        AddResources(kinds[i], byKind[i], sample);
    return setups;
}

uint64_t AddMapImage(ProjectBuilder& builder, const char* name, const Matrix& image)
{
    return builder.AddAsset({.AssetName = name, .AssetType = "Image"}, Encode(image, ImageType::Png));
}

void AddSitemaps(ProjectBuilder& builder, const std::vector<Setup>& setups)
{
    Matrix plan = RenderPlanImage(8 * PixelsPerMetre, 6 * PixelsPerMetre);
    for (const Setup& setup : setups)
    {
        Pose pose;
        Must(setup.GetPose(pose.Position, pose.Rotation));
        // Pixels count from the corner at the smallest x and the largest y, so the second number
        // grows as y falls. A setup 6 m from the one edge and 2 m from the other lies at (300,
        // 100). The entries must be set before `AddMapImage` encodes the plan.
        plan.GetMetadata().Set("Setup2dPoses/" + setup.GetObjectResourceId(),
                               std::array{(pose.Position[0] - Room::Min.x) * PixelsPerMetre,
                                          (Room::Max.y - pose.Position[1]) * PixelsPerMetre});
    }
    // The floor map is made first, because the link below needs its id as destination.
    const uint64_t floorId = AddSitemap(
        builder, {.SitemapName = "Erdgeschoß", .SitemapOverviewImageId = AddMapImage(builder, "floor.png", plan)},
        setups);

    // The fence is in metres, and the image knows its pixels. Its triangles do not take the points in order.
    SitemapHyperlinkRec link{.DestinationSitemapId = floorId,
                             .FencePoints = {{1, 1}, {7, 1}, {7, 5}, {1, 5}},
                             .FenceTriangleIndices = {2, 0, 1, 0, 2, 3}};
    Matrix campus = RenderPlanImage(80, 60);
    // The campus picture has 10 pixels to the metre, so the fence corner (7, 5) is also recorded
    // as pixel (70, 50). The fence and these entries must change together.
    for (size_t i = 0; i < link.FencePoints.size(); ++i)
        campus.GetMetadata().Set("Hyperlink0/" + std::to_string(i),
                                 std::array{static_cast<int32_t>(10 * link.FencePoints[i].x),
                                            static_cast<int32_t>(10 * link.FencePoints[i].y)});
    SitemapRec master{.SitemapName = "Campus", .SitemapOverviewImageId = AddMapImage(builder, "campus.png", campus)};
    master.SitemapMetadata.Set("IsMaster", true);
    // The campus shows no setups of its own. It has to be stored before the link, which needs its
    // id as source.
    link.SourceSitemapId = AddSitemap(builder, master, {});
    Must(Sitemap::AddSitemapHyperlink(builder.GetProject(), link));
}

void AddGeotags(ProjectBuilder& builder, const std::vector<Setup>& setups)
{
    const uint64_t photo = builder.AddAsset({.AssetName = "radiator.png", .AssetType = "Image"},
                                            Encode(RenderPlanImage(40, 30), ImageType::Jxr));
    const uint64_t notes = builder.AddAsset({.AssetName = "Notes", .AssetType = "File"}, "Bleed before winter.\n");
    // Taking one element requires at least one setup, which `Write` ensures. Geotags with this
    // list are visible from the first setup alone, unlike the left radiator's, which all setups
    // see.
    const std::vector<Setup> first(setups.begin(), setups.begin() + 1);

    AddGeotag(builder, "Radiator", {-0.5, 2.85, 0.5},
              Texts({{"Category", "Heating"}, {"Label", "Left valve"}, {"TagIndex", "H"}}), photo, setups);
    AddGeotag(builder, "Radiator", {0.5, 2.85, 0.5},
              Texts({{"Category", "Heating"},
                     {"Label", "Right valve"},
                     {"TagIndex", "H"},
                     {"LinkRef", R"(C:\Survey\Wartung März.txt)"}}),
              notes, first);
    // Asset id 0 stands for a geotag without an attachment.
    AddGeotag(builder, "Tür", {-4, 0, 1}, Texts({{"Label", "Fire exit"}, {"TagIndex", "D"}}), 0, first);
}

} // namespace

void SampleProject::Write(const std::filesystem::path& file) const
{
    // Checked before the builder exists, so bad numbers leave no file behind. A size of zero would
    // also mean a division by zero in the image conversion.
    if (setupCount < 1 || faceSize < 1)
        throw std::invalid_argument("A sample project needs a setup and a face size");

    ProjectBuilder builder(file, "Sample plant");
    builder.SetReportMetadata({.ReportCertifiedName = "A. Surveyor", .ReportCompanyName = "Sample Surveys"});
    // The site grid is shifted by (10, 20, 0), turned by 90 degrees and made active, so it differs
    // clearly from the project's own axes.
    builder.AddUserCoordSystem("Site grid", {{10, 20, 0}, AboutZ(std::numbers::pi / 2)}, true);
    const std::vector<Setup> setups = AddSetups(builder, *this);
    AddSitemaps(builder, setups);
    AddGeotags(builder, setups);

    PropertyContainer protection = Texts({{OpxFile::Protection::Password, password}});
    // Without an expiry the key is absent, rather than set to zero.
    if (expiry)
        protection.Set(OpxFile::Protection::ExpirationDate, *expiry);
    // `Finalize` only reports its failure, and `Must` turns that into the exception which callers
    // of `Write` rely on.
    Must(builder.Finalize(protection));
}

} // namespace Testing
