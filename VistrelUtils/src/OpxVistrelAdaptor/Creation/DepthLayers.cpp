#include "OpxVistrelAdaptor/Creation/DepthLayers.h"

#include <CoreUtils/OutOfMemory.h>
#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <ImageIO/CubemapWriter.h>
#include <cubeprobe/DivertedLines.h>
#include <cubeprobe/ImpCubeMapReader.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace Tav::OpxVistrel {
namespace {

namespace fs = std::filesystem;
using namespace VistrelAdaptorUtils;

constexpr uint64_t MaxWidth = 16384;

/// Faces of this width do no harm, however little data is behind them.
constexpr uint64_t HarmlessWidth = 2048;

/// A scan spends a few bytes on each point, so this leaves room for one that saw next to nothing. A file made of
/// zeros would have some kilobytes stand for gigabytes.
constexpr uint64_t MaxPixelsPerPointFileByte = 16;

/// Rows of a face that one task fills.
constexpr uint64_t BandRows = 64;

/// Storage for a face whose pixels are not yet set.
template <class T>
void MakeFace(uint64_t width, Matrix& face)
{
    if (!face.SetCapacity(TypeInfo::Of<T>(), width, width).IsOk())
        throw std::bad_alloc();
}

/// The pixels of rows `first` to `end`, all 0.
template <class T>
std::span<T> ClearedRows(const Matrix& face, uint64_t first, uint64_t end)
{
    const std::span<T> rows(face.GetRow<T>(first), (end - first) * face.GetNumCols());
    std::fill(rows.begin(), rows.end(), T{});
    return rows;
}

PropertyContainer OptionsFor(const char* imageType)
{
    PropertyContainer options;
    options.Set(ImageIO::Option::ImageType, imageType);
    return options;
}

/// What sets the pixels of a face that see anything, in rows `first` to `end`, given as spans of those rows.
using FillRows = std::function<void(int32_t face, uint64_t first, uint64_t end, std::span<float>, std::span<uint8_t>)>;

/// Has `fill` set the faces in bands of rows, all in parallel, and encodes them.
Status MakeLayers(uint64_t width, const FillRows& fill, PreparedDepth& prepared)
{
    Print("copy depth and mask images\n");
    FileFaces depth, mask;
    for (int32_t face = 0; face < FaceCount; ++face)
    {
        MakeFace<float>(width, depth[face]);
        MakeFace<uint8_t>(width, mask[face]);
    }
    const uint64_t bands = (width + BandRows - 1) / BandRows;
    ParallelFor(FaceCount * bands, [&](size_t task) {
        const auto face = static_cast<int32_t>(task / bands);
        const uint64_t first = task % bands * BandRows, end = std::min(first + BandRows, width);
        fill(face, first, end, ClearedRows<float>(depth[face], first, end),
             ClearedRows<uint8_t>(mask[face], first, end));
    });

    prepared.hasLayers = true;
    ParallelFor(2, [&](size_t layer) {
        if (layer == 0)
            prepared.mask.Encode(OptionsFor(ImageIO::ImageType::Png), std::move(mask));
        else
            prepared.depth.Encode(OptionsFor(ImageIO::ImageType::Jxr), std::move(depth));
    });
    return TAV_SUCCESS();
}

/// `maxPixels` is how many pixels a face has data for.
Status CheckWidth(uint64_t width, uint64_t maxPixels, const fs::path& source)
{
    if (width == 0 || width > MaxWidth || (width > HarmlessWidth && width * width > maxPixels))
        return TAV_FAILURE(source.string() + " gives the faces an impossible width: " + std::to_string(width));
    return TAV_SUCCESS();
}

/// Gives the folder with a separator at its end.
std::string AnnounceFolder(const InputFolder& folder)
{
    const std::string withSeparator = folder / "";
    Print("Setup folder = %s\n", folder.Path().c_str());
    Print("Setup folder xx = %s\n", withSeparator.c_str());
    return withSeparator;
}

uint32_t ReadPngWidth(const DataAccessHandle& png)
{
    constexpr uint64_t WidthOffset = 16;
    Print("file  seek\n");
    Print("file  read\n");
    uint8_t bytes[4];
    if (png->Read(WidthOffset, sizeof bytes, bytes) != sizeof bytes)
        return 0;
    return uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

/// How many pixels of a face the six point files can account for.
uint64_t MaxPixelsOfPointFiles(const InputFolder& folder)
{
    uint64_t bytes = 0;
    for (int32_t face = 0; face < FaceCount; ++face)
        if (const std::string name = GetPointFileName(face); folder.HasFile(name))
            bytes += fs::file_size(folder / name);
    return bytes / FaceCount * MaxPixelsPerPointFileByte;
}

/// The point reader opens its files by itself, and inflates as much as their headers ask for. It also reports those
/// that are missing or damaged.
Status CheckPointFiles(const InputFolder& folder, uint64_t maxPixels)
{
    for (int32_t face = 0; face < FaceCount; ++face)
    {
        const std::string name = GetPointFileName(face);
        if (folder.HasEntry(name.c_str()) && !folder.HasFile(name))
            return TAV_FAILURE("");
        if (const int width = ImpCubeFaceReader::PeekFaceSize(folder / name))
            TAV_TRY(CheckWidth(width, maxPixels, folder / name));
    }
    return TAV_SUCCESS();
}

/// Inflates the six point files at once, and prints what reading them one after the other does: the lines of each
/// face up to the first that fails.
bool ReadPointFiles(const std::string& folder, ImpCubeMapReader& points)
{
    std::array<StepOutcome<>, FaceCount> read;
    ParallelFor(FaceCount, [&](size_t face) {
        read[face].Take([&] {
            // The reader prints through a diversion of its own, whose lines are printed here like any others.
            std::string lines;
            bool isRead = false;
            {
                const DivertedLines diversion(lines);
                isRead = points.ReadFace(folder, static_cast<int>(face), PointFileSize);
            }
            Print("%s", lines.c_str());
            return isRead ? TAV_SUCCESS() : TAV_FAILURE("");
        });
    });
    return GiveBackInOrder(read).IsOk();
}

/// Depth first. Empty when there is none.
fs::path FindRangeFile(const InputFolder& folder)
{
    for (const std::string& name : folder.List())
    {
        if (fs::path(name).extension() == ".rng" && folder.HasFile(name))
            return folder / name;
        if (const std::optional<InputFolder> below = folder.FindFolder(name))
            if (fs::path found = FindRangeFile(*below); !found.empty())
                return found;
    }
    return {};
}

/// The 2048 of "range_0_2048.rng".
int32_t SizeInName(const fs::path& rangeFile)
{
    const std::string stem = rangeFile.stem();
    int32_t size = PointFileSize;
    std::from_chars(stem.data() + (stem.rfind('_') + 1), stem.data() + stem.size(), size);
    return size;
}

/// As many whole samples as the file has from sample `first` on.
template <class T>
void ReadSamples(const DataAccessHandle& file, uint64_t first, std::span<T> samples)
{
    static_assert(std::endian::native == std::endian::little);
    if (!file.IsValid())
        return;
    const uint64_t there = file->GetSize() / sizeof(T);
    if (there > first)
        file->Read(first * sizeof(T), std::min<uint64_t>(samples.size(), there - first) * sizeof(T), samples.data());
}

} // namespace

void MakeDepthFromPoints(const InputFolder& folder, PreparedDepth& prepared)
{
    prepared.making.Take([&] {
        const std::string pointFolder = AnnounceFolder(folder);
        const std::string maskName = GetMaskFileName(0);
        Print("filename is %s\n", (folder / maskName).c_str());
        const DataAccessHandle maskFile = folder.Open(maskName);
        if (!maskFile.IsValid())
            return TAV_FAILURE("");

        const uint32_t claimedWidth = ReadPngWidth(maskFile);
        const auto width = static_cast<int>(claimedWidth);
        Print("width = %d\n", width);
        const uint64_t maxPixels = MaxPixelsOfPointFiles(folder);
        TAV_TRY(CheckWidth(claimedWidth, maxPixels, folder / maskName));
        TAV_TRY(CheckPointFiles(folder, maxPixels));

        ImpCubeMapReader points;
        TAV_TRY(
            ThrowIfOutOfMemory([&] { return ReadPointFiles(pointFolder, points) ? TAV_SUCCESS() : TAV_FAILURE(""); }));

        const FillRows fill = [&](int32_t face, uint64_t first, uint64_t end, std::span<float> depth,
                                  std::span<uint8_t> mask) {
            size_t pixel = 0;
            for (auto row = static_cast<int>(first); row < static_cast<int>(end); ++row)
            {
                for (int column = 0; column < width; ++column, ++pixel)
                {
                    if (Pnt3Dbl p; points.HasPoint(face, column, row) && points.GetPoint(face, column, row, p))
                    {
                        depth[pixel] = static_cast<float>(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
                        mask[pixel] = 1;
                    }
                }
            }
        };
        return MakeLayers(width, fill, prepared);
    });
}

void MakeDepthFromRanges(const InputFolder& folder, PreparedDepth& prepared)
{
    prepared.making.Take([&] {
        AnnounceFolder(folder);
        const fs::path rangeFile = FindRangeFile(folder);
        if (rangeFile.empty())
        {
            Print("Brevo data range / depth files missing\n");
            return TAV_SUCCESS();
        }

        const uint64_t count = fs::file_size(rangeFile) / sizeof(float);
        const auto width = static_cast<uint64_t>(std::sqrt(count));
        TAV_TRY(CheckWidth(width, count, rangeFile));
        const int32_t size = SizeInName(rangeFile);
        const FillRows fill = [&](int32_t face, uint64_t first, uint64_t, std::span<float> depth,
                                  std::span<uint8_t> mask) {
            ReadSamples(folder.Open(GetFaceFileName(face, size, Layer::Range)), first * width, depth);
            ReadSamples(folder.Open(GetFaceFileName(face, size, Layer::Validity)), first * width, mask);
        };
        return MakeLayers(width, fill, prepared);
    });
}

Status StoreDepth(PreparedDepth& prepared, const ProjHier::Setup& setup)
{
    TAV_TRY(prepared.making.GiveBack());
    if (!prepared.hasLayers)
        return TAV_SUCCESS();

    DataAccessHandle depthTarget, maskTarget;
    TAV_TRY(setup.GetPanoAccessHandle(Layer::ScanDepth, depthTarget, "wb"));
    TAV_TRY(setup.GetPanoAccessHandle(Layer::DepthMask, maskTarget, "wb"));
    Print("Write Cubemaps\n");
    const PropertyContainer metadata = AssembleCubemap({}).GetMetadata(); // That of any cube map so assembled.
    TAV_TRY(prepared.mask.Store(metadata, maskTarget));
    return prepared.depth.Store(metadata, depthTarget);
}

} // namespace Tav::OpxVistrel
