/*
 * Builds a sample package on disk by rendering the furnished room from each setup's viewpoint.
 * Survey and Single only describe the setups; Write does the work. For each setup it has
 * WriteSetup write the layers, definition and tag files, collects the JSON that comes back for
 * metadata.json, and ends with the site map. Files and JSON come from the same SampleSetup, so a
 * layer's description matches its blobs.
 */
#include "Packages/SamplePackage.h"

#include "Support/Files.h"

#include <Poco/JSON/Object.h>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace Testing {

namespace {

namespace fs = std::filesystem;
using JsonArray = Poco::JSON::Array;
using JsonObject = Poco::JSON::Object;
using namespace FurnishedRoom;
using Rgb = std::array<uint8_t, 3>;

// Indexed by the face number given to RenderFace, so the order must stay -X, +Y, +X, -Y, +Z, -Z.
constexpr const char* BlobNames[] = {"negx", "posy", "posx", "negy", "posz", "negz"};
constexpr int BytesBufferType = 1;
constexpr int FloatsBufferType = 4;
constexpr int MapWidth = 640;
constexpr int MapHeight = 480;

JsonArray ArrayOf(std::initializer_list<Poco::Dynamic::Var> values)
{
    JsonArray array;
    for (const auto& value : values)
        array.add(value);
    return array;
}

JsonObject ObjectOf(std::initializer_list<std::pair<const char*, Poco::Dynamic::Var>> members)
{
    JsonObject object;
    for (const auto& [key, value] : members)
        object.set(key, value);
    return object;
}

void WriteJson(const fs::path& path, const JsonObject& object)
{
    std::ostringstream text;
    object.stringify(text, 2);
    WriteFile(path, text.str());
}

// The pixels are taken by value because OpenCV wants blue first and the swap is done in place.
// cv::Mat only wraps the vector's memory. The height is the pixel count divided by `width`, so
// rows must be complete.
std::string EncodeImage(const char* extension, std::vector<Rgb> pixels, int width)
{
    for (Rgb& pixel : pixels)
        std::swap(pixel[0], pixel[2]);
    std::vector<uint8_t> bytes;
    cv::imencode(extension, cv::Mat(static_cast<int>(pixels.size()) / width, width, CV_8UC3, pixels.data()), bytes);
    return {bytes.begin(), bytes.end()};
}

/// Writes the blobs of a setup's layers, and gives their descriptions.
JsonObject WriteLayers(const fs::path& folder, const SampleSetup& setup, int faceSize)
{
    JsonObject layers;
    const auto writeLayer = [&](const char* name, int bufferType, int size, auto shade) {
        // The return type of `shade` sets the layout: three floats take 12 bytes, hence
        // pixelFormat 1 and 96 bits, while one float takes 4, hence 0 and 32. `bufferType` is
        // passed separately and must fit that type.
        constexpr size_t PixelBytes = sizeof(shade(Sight{}));
        for (int face = 0; face < 6; ++face)
        {
            const auto pixels = RenderFace(setup.viewpoint, face, size, shade);
            WriteFile(folder / name / BlobNames[face],
                      {reinterpret_cast<const char*>(pixels.data()), pixels.size() * PixelBytes});
        }
        layers.set(name, ObjectOf({{"pixelFormat", PixelBytes % 3 == 0 ? 1 : 0},
                                   {"bufferType", bufferType},
                                   {"bitsPerPixel", 8 * PixelBytes},
                                   {"width", size},
                                   {"height", size}}));
    };

    if (setup.hasIntensity)
        writeLayer("intensity", FloatsBufferType, faceSize, [](const Sight& s) { return float(s.intensity); });
    if (setup.hasDepth)
    {
        writeLayer("range", FloatsBufferType, faceSize, [](const Sight& s) { return float(s.range); });
        // Follows from the range of the same sight, so a pixel through the window, with range 0,
        // is marked 0.
        writeLayer("validity", BytesBufferType, faceSize, [](const Sight& s) { return uint8_t(s.range > 0); });
    }
    if (setup.color == SampleSetup::Color::Plain)
        writeLayer("color", BytesBufferType, faceSize, CameraColor);
    if (setup.color == SampleSetup::Color::Hdr)
    {
        writeLayer("color", FloatsBufferType, faceSize, [](const Sight& s) {
            return std::array{float(s.radiance[0]), float(s.radiance[1]), float(s.radiance[2])};
        });
    }
    if (setup.hasInfrared)
        writeLayer("infrared", BytesBufferType, std::max(faceSize / 2, 1), ThermalColor);
    return layers;
}

void WriteDefinition(const fs::path& path, const SampleSetup& setup)
{
    // Comes from the same setting that makes WriteLayers store the colour as floats, so the two
    // must change together.
    const std::string hdr = setup.color == SampleSetup::Color::Hdr ? "true" : "false";
    WriteFile(path, "<definition>\n  <slice type=\"range\"/>\n  <slice type=\"color\" hdr=\"" + hdr +
                        "\" adaptation=\"0.96 0 0 0.02 1 0 0 0 1.04\"/>\n</definition>\n");
}

JsonObject WriteTag(const fs::path& package, const SampleTag& tag)
{
    // An empty filename makes a tag of type 0 without a blob. Otherwise the content goes into a
    // folder named by the tag's id, which must therefore be unique in the package, not just in its
    // setup.
    JsonObject object = ObjectOf({{"id", tag.id},
                                  {"name", tag.name},
                                  {"tagType", tag.filename.empty() ? 0 : 1},
                                  {"mimeType", tag.filename.empty() ? "" : "application/octet-stream"},
                                  {"hasPosition", tag.position.has_value()},
                                  {"filename", tag.filename},
                                  {"description", tag.description}});
    if (tag.position)
        object.set("position", ArrayOf({(*tag.position)[0], (*tag.position)[1], (*tag.position)[2]}));
    if (!tag.filename.empty())
        WriteFile(package / "objects/tags" / tag.id / "blob", tag.content);
    return object;
}

/// The matrix that takes row vectors from a scanner's frame into the room's.
JsonArray PoseMatrix(const Viewpoint& viewpoint)
{
    const double cos = std::cos(viewpoint.heading), sin = std::sin(viewpoint.heading);
    const auto [x, y, z] = viewpoint.position;
    // Row vectors need the position in the last row. The rotation is the one in LookAlong: a
    // quarter turn takes (1, 0, 0) to (0, 1, 0). Writing `0 - sin` keeps a heading of 0 from
    // putting a negative zero into the JSON.
    return ArrayOf(
        {ArrayOf({cos, sin, 0, 0}), ArrayOf({0 - sin, cos, 0, 0}), ArrayOf({0, 0, 1, 0}), ArrayOf({x, y, z, 1})});
}

JsonObject WriteSetup(const fs::path& package, const SampleSetup& setup, int faceSize)
{
    const fs::path folder = package / "objects/setups" / setup.id;
    WriteDefinition(folder / "definition.xml", setup);
    JsonArray tags;
    for (const SampleTag& tag : setup.tags)
        tags.add(WriteTag(package, tag));
    return ObjectOf({{"id", setup.id},
                     {"name", setup.name},
                     {"createdTime", 1700000000},
                     {"scannerSerialNumber", "480-0042"},
                     {"cubefaces", WriteLayers(folder / "cubefaces", setup, faceSize)},
                     {"mapPosition", PoseMatrix(setup.viewpoint)},
                     {"tiltMatrix", PoseMatrix({{0, 0, 0}})},
                     {"tags", tags}});
}

void WriteSitemap(const fs::path& package)
{
    const double width = Room::Max.x - Room::Min.x, depth = Room::Max.y - Room::Min.y;
    // Takes a row vector (x, y, z, 1) to fractions of the map from its top left corner: Min.x
    // gives 0 and Max.x gives 1, while Max.y gives 0 and Min.y gives 1, as in RenderPlan. Height
    // drops out.
    const JsonArray projection = ArrayOf({ArrayOf({1 / width, 0}), ArrayOf({0, -1 / depth}), ArrayOf({0, 0}),
                                          ArrayOf({-Room::Min.x / width, Room::Max.y / depth})});
    WriteJson(package / "sitemap.json",
              ObjectOf({{"projection_matrix", projection}, {"size", ArrayOf({MapWidth, MapHeight})}}));
    WriteFile(package / "sitemap.png", EncodeImage(".png", RenderPlan(MapWidth, MapHeight), MapWidth));
}

} // namespace

SamplePackage SamplePackage::Survey(int faceSize)
{
    constexpr int PhotoSize = 128;
    const std::string photo = EncodeImage(".jpg", RenderFace({{0, 2, 0.6}}, 1, PhotoSize, CameraColor), PhotoSize);

    // Tag positions are in the scanner's own frame: (2, 2.85, -1) seen from (-2, 0, 1.5) is (0,
    // 2.85, 0.5) in the room, on the front of the radiator.
    const SampleSetup entrance{
        .id = "s1",
        .name = "Entrance",
        .viewpoint = {{-2, 0, 1.5}},
        .tags = {{"t1", "Radiator", "Valve drips", Vector{2, 2.85, -1}, "radiator.jpg", photo},
                 {"t2", "Access", "", std::nullopt, "keys.txt", "The key is with the caretaker.\n"}}};
    const SampleSetup window{
        .id = "s2", .name = "Window", .viewpoint = {{0, 1, 1.5}}, .color = SampleSetup::Color::Hdr};
    // The quarter turn applies to the tag as well: (1, -2, 0.5) turns into (2, 1, 0.5) and lands
    // at (4, 0, 2), the top edge of the middle picture.
    const SampleSetup gallery{.id = "s3",
                              .name = "Gallery",
                              .viewpoint = {{2, -1, 1.5}, std::numbers::pi / 2},
                              .tags = {{"t3", "Picture", "Hangs askew", Vector{1, -2, 0.5}}}};
    return {.faceSize = faceSize, .setups = {entrance, window, gallery}};
}

SamplePackage SamplePackage::Single(int faceSize, SampleSetup::Color color)
{
    return {.faceSize = faceSize,
            .setups = {{.id = "s1", .name = "Centre", .color = color, .hasDepth = false, .hasInfrared = false}}};
}

void SamplePackage::Write(const fs::path& folder) const
{
    JsonArray setupObjects;
    for (const SampleSetup& setup : setups)
        setupObjects.add(WriteSetup(folder, setup, faceSize));
    // This needs the objects of all setups, so it follows their files; an exception before it
    // leaves the folder without new metadata.
    WriteJson(folder / "metadata.json",
              ObjectOf({{"job", ObjectOf({{"name", jobName}, {"type", 1}})}, {"setups", setupObjects}}));
    WriteSitemap(folder);
}

} // namespace Testing
