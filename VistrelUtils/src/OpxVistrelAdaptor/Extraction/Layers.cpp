#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"
#include "OpxVistrelAdaptor/Extraction/FacesAsDecoded.h"
#include "OpxVistrelAdaptor/Folder/CubemapLodXml.h"
#include "OpxVistrelAdaptor/Folder/DisplayColours.h"
#include "OpxVistrelAdaptor/Folder/FaceImages.h"
#include "OpxVistrelAdaptor/Folder/LevelsOfDetail.h"

#include <CoreUtils/OutOfMemory.h>
#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <CoreUtils/StepOutcome.h>
#include <ImageIO/CubemapReader.h>
#include <ImageIO/ImageUtils.h>
#include <ProjectHierarchy/SetupResources.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Tav::OpxVistrel {
namespace {

namespace fs = std::filesystem;
namespace PixelType = ImageIO::PixelType;
using namespace VistrelAdaptorUtils;

constexpr uint64_t MaxSampledFaceSize = 2048;

/// The layout of the faces that `PanoToCubemap` samples: it reverses the channels of a u8 x 3 panorama.
int32_t SampledPixelType(const Matrix& panorama)
{
    const int32_t pixelType = ImageIO::GetPixelTypeForEncoding({}, panorama);
    if (panorama.GetTypeSpec() != TypeInfo::Of<uint8_t>(3))
        return pixelType;
    return pixelType == PixelType::Rgb ? PixelType::Bgr : PixelType::Rgb;
}

Status SamplePanorama(const Matrix& panorama, Cubemap& cube)
{
    const uint64_t faceSize = std::min({panorama.GetNumCols(), panorama.GetNumRows(), MaxSampledFaceSize});
    TAV_TRY(ImageIO::PanoToCubemap(panorama, faceSize, cube));
    for (int index = 0; index < Cubemap::FaceCount; ++index)
    {
        Matrix face = cube.GetFace(index);
        face.GetMetadata().Set(ImageIO::Option::PixelType, SampledPixelType(panorama));
        TAV_TRY(cube.SetFace(face, index));
    }
    cube.SetMetadata(panorama.GetMetadata());
    return TAV_SUCCESS();
}

/// A colour layer is a cube map or a flat panorama. Empty when it is neither; a layer that did not fit in memory
/// throws, as it must not be passed over like a damaged one.
Cubemap DecodeColours(const DataAccessHandle& source)
{
    Matrix panorama;
    Cubemap cube;
    int32_t levelCount = 0;
    if (!ThrowIfOutOfMemory([&] { return ImageIO::OpenAndReadFromDah(source, panorama, cube, levelCount); }).IsOk())
        return {};
    return !cube.IsEmpty() || ThrowIfOutOfMemory([&] { return SamplePanorama(panorama, cube); }).IsOk() ? cube
                                                                                                        : Cubemap();
}

/// A layer's resource, opened by the layer's own step: opening verifies the whole resource, which takes as long as
/// reading it.
struct LayerSource
{
    Status opened;
    DataAccessHandle handle;
};

LayerSource OpenLayer(const ProjHier::Setup& setup, std::string_view layer)
{
    LayerSource source;
    source.opened = SkipIfAbsent(setup.GetPanoAccessHandle(layer, source.handle, "rb"));
    return source;
}

/// Leaves `cube` empty for a layer that is absent or is no image.
Status ReadLayer(const LayerSource& source, std::string_view layer, Cubemap& cube)
{
    TAV_TRY(source.opened);
    if (!source.handle.IsValid() || layer == Layer::ScanDepth)
        return TAV_SUCCESS();

    if (layer == Layer::Camera || layer == Layer::Hdr)
        cube = DecodeColours(source.handle);
    else if (ImageIO::CubemapReader reader; reader.Open(source.handle).IsOk())
        return reader.Read({}, cube);
    return TAV_SUCCESS();
}

/// With `standsInForCamera`, the layer also supplies the files that the missing camera layer would have.
Status WriteFace(const Matrix& face, const fs::path& folder, int32_t index, std::string_view layer,
                 bool standsInForCamera)
{
    if (!standsInForCamera && layer != Layer::ScanIntensity)
        return WriteFaceAtAllLevels(face, folder, index, layer);

    const auto size = static_cast<int32_t>(face.GetNumCols());
    TAV_TRY(WriteFaceImage(face, {}, folder / GetFaceFileName(index, size, layer)));
    Matrix cameraFace = face;
    if (standsInForCamera)
    {
        // The camera's files are pictures to look at, which linear HDR colour is not.
        if (layer == Layer::Hdr)
            TAV_TRY(ToDisplayColours(face, cameraFace));
        TAV_TRY(WriteFaceImage(cameraFace, {}, folder / GetFaceFileName(index, size, Layer::Camera)));
    }

    if (layer == Layer::ScanIntensity)
    {
        Matrix hue;
        TAV_TRY(CreateHSVImage(face, hue));
        TAV_TRY(WriteFaceAtAllLevels(hue, folder, index, Layer::IntensityHue));
    }

    TAV_TRY(WriteSubSampledImages(face, folder, index, layer));
    return standsInForCamera ? WriteSubSampledImages(cameraFace, folder, index, Layer::Camera) : TAV_SUCCESS();
}

/// The files that `WriteFace` makes for a face of a colour layer.
std::vector<fs::path> ColourFaceFiles(const fs::path& folder, int32_t index, int32_t size, std::string_view layer,
                                      bool standsInForCamera)
{
    std::vector<fs::path> files;
    for (const std::string_view name : {layer, std::string_view(Layer::Camera)})
    {
        if (name == Layer::Camera && !standsInForCamera)
            break;
        for (const FaceFile& file : FaceFilesAtAllLevels(index, size, name))
            files.push_back(folder / file.name);
    }
    return files;
}

/// Whether a layer's pixels also make the camera's files when the camera's own are missing. Each such layer writes
/// them over those of the one before, so the files are those of the last.
bool CanStandInForCamera(std::string_view layer)
{
    return layer == Layer::Hdr || layer == Layer::DisplayIr || layer == Layer::ScanIntensity;
}

/// What a layer's step found, for CubeMapLod.xml and the metadata.
struct FoundLayer
{
    int32_t size = 0; ///< 0 for a layer that was left out
    bool standsInForCamera = false;
    PropertyContainer metadata;
};

/// Blanks the intensity wherever the mask is 0. Both have one byte per pixel and faces of one size.
Status CorrectIntensityCubemap(const Cubemap& depthMask, Cubemap& intensity)
{
    if (depthMask.IsEmpty())
        return TAV_FAILURE("Empty depth-mask cubemap");
    if (intensity.IsEmpty())
        return TAV_FAILURE("Empty intensity cubemap");
    for (const Cubemap* cube : {&depthMask, &std::as_const(intensity)})
        if (cube->GetFace(0).GetTypeSpec().GetByteSize() != 1)
            return TAV_FAILURE("Depth-mask or intensity cubemap does not hold one byte per pixel");

    const uint64_t size = depthMask.GetFaceSize();
    ParallelFor(FaceCount, [&](size_t index) {
        const int32_t face = FaceFileToCubeFace[index];
        for (uint64_t row = 0; row < size; ++row)
        {
            const uint8_t* mask = depthMask.GetFace(face).GetRow(row);
            uint8_t* pixels = intensity.GetFace(face).GetRow(row);
            std::transform(mask, mask + size, pixels, pixels,
                           [](uint8_t hasDepth, uint8_t pixel) -> uint8_t { return hasDepth ? pixel : 0; });
        }
    });
    return TAV_SUCCESS();
}

/// Reads one layer and writes its faces, and with `standsInForCamera` the camera's files too.
Status WriteLayer(const fs::path& folder, const ProjHier::Setup& setup, std::string_view layer, bool standsInForCamera,
                  FoundLayer& found)
{
    found = {};
    const LayerSource source = OpenLayer(setup, layer);
    if ((layer == Layer::Camera || layer == Layer::Hdr) && source.opened.IsOk() && source.handle.IsValid())
    {
        const FaceWriter write = [&](int32_t index, const Matrix& face) {
            return WriteFace(face, folder, index, layer, standsInForCamera);
        };
        const FaceFiles files = [&](int32_t index, int32_t size) {
            return ColourFaceFiles(folder, index, size, layer, standsInForCamera);
        };
        WrittenLayer written;
        if (Status status; WriteFacesAsDecoded(source.handle, write, files, written, status))
        {
            if (written.faceSize > 0)
                found = {written.faceSize, standsInForCamera, std::move(written.metadata)};
            return status;
        }
    }

    Cubemap cube;
    TAV_TRY(ReadLayer(source, layer, cube));
    if (cube.IsEmpty())
        return TAV_SUCCESS();
    found = {static_cast<int32_t>(cube.GetFaceSize()), standsInForCamera, cube.GetMetadata()};

    if (layer == Layer::ScanIntensity)
    {
        Cubemap depthMask;
        TAV_TRY(SkipUnlessDamaged(ReadLayer(OpenLayer(setup, Layer::DepthMask), Layer::DepthMask, depthMask)));
        if (depthMask.GetFaceSize() == cube.GetFaceSize())
            CorrectIntensityCubemap(depthMask, cube).IgnoreFailure();
    }

    return ParallelTry(FaceCount, [&](size_t index) {
        return WriteFace(cube.GetFace(FaceFileToCubeFace[index]), folder, static_cast<int32_t>(index), layer,
                         standsInForCamera);
    });
}

/// The layers of each step, by their places in `layers`. Without the camera's own files, the layers that stand in for
/// it are one step, in their order; every other layer is a step of its own.
std::vector<std::vector<size_t>> StepsOf(const std::vector<std::string_view>& layers, bool cameraIsMissing)
{
    std::vector<std::vector<size_t>> steps;
    std::vector<size_t> standingIn;
    for (size_t layer = 0; layer < layers.size(); ++layer)
    {
        if (cameraIsMissing && CanStandInForCamera(layers[layer]))
            standingIn.push_back(layer);
        else
            steps.push_back({layer});
    }
    if (!standingIn.empty())
        steps.push_back(std::move(standingIn));
    return steps;
}

} // namespace

Status VornaProjectFileVistrelAdaptor::Impl::WriteLayers(const fs::path& folder, const ProjHier::Project& project,
                                                         const ProjHier::Setup& setup, CubemapMeta& meta,
                                                         const std::function<Status()>& alongside)
{
    std::vector<std::string_view> layers;
    for (const std::string_view layer : ProjHier::Setup::GetPanoNames())
        if (layer != Layer::DepthMask)
            layers.push_back(layer);

    // The layers are read and written at once, and the step alongside beside them: a layer that is slow to decode
    // leaves the team to the others. Whether other layers must stand in for the camera is settled before, by whether
    // the project stores a camera layer at all.
    const bool cameraIsMissing =
        !ProjHier::HasResource(project, setup.GetId(), ProjHier::PanoNameToResourceType(Layer::Camera));
    std::vector<FoundLayer> found(layers.size());
    std::vector<StepOutcome<>> outcomes(layers.size());
    const auto takeLayer = [&](size_t layer, bool standsInForCamera) {
        outcomes[layer] = {};
        outcomes[layer].Take([&] { return WriteLayer(folder, setup, layers[layer], standsInForCamera, found[layer]); });
    };
    const std::vector<std::vector<size_t>> steps = StepsOf(layers, cameraIsMissing);
    StepOutcome<> outcomeAlongside;
    ParallelFor(steps.size() + 1, [&](size_t step) {
        if (step == steps.size())
            outcomeAlongside.Take(alongside);
        else
            for (const size_t layer : steps[step])
                takeLayer(layer, cameraIsMissing && CanStandInForCamera(layers[layer]));
    });

    // A camera layer that is stored but gives no faces is missing after all: the layers that stand in for it are taken
    // again, now with the camera's files, one after another.
    const auto camera = static_cast<size_t>(std::ranges::find(layers, Layer::Camera) - layers.begin());
    if (!cameraIsMissing && camera < layers.size() && found[camera].size == 0)
        for (size_t layer = 0; layer < layers.size(); ++layer)
            if (CanStandInForCamera(layers[layer]))
                takeLayer(layer, true);

    // As if taken one after another: the layers, their file, then the step alongside.
    TAV_TRY(GiveBackInOrder(outcomes));
    LayerFaceSizes faceSizes;
    for (size_t layer = 0; layer < layers.size(); ++layer)
    {
        const std::string_view name = layers[layer];
        if (found[layer].size == 0)
            continue;
        faceSizes.emplace(name, found[layer].size);
        if (found[layer].standsInForCamera)
            faceSizes[Layer::Camera] = found[layer].size;
        if (name == Layer::Hdr)
            meta.hdrMetadata = std::move(found[layer].metadata);
        else if (name == Layer::Ir)
            meta.irMetadata = std::move(found[layer].metadata);
    }
    TAV_TRY(WriteCubemapLodFile(folder / FileName::CubemapLod, faceSizes));
    return outcomeAlongside.GiveBack();
}

} // namespace Tav::OpxVistrel
