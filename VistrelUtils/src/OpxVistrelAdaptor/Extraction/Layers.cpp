#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"
#include "OpxVistrelAdaptor/Extraction/FacesAsDecoded.h"
#include "OpxVistrelAdaptor/Extraction/LayerTurns.h"
#include "OpxVistrelAdaptor/Folder/CubemapLodXml.h"
#include "OpxVistrelAdaptor/Folder/DisplayColours.h"
#include "OpxVistrelAdaptor/Folder/FaceImages.h"
#include "OpxVistrelAdaptor/Folder/LevelsOfDetail.h"

#include <CoreUtils/OutOfMemory.h>
#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <ImageIO/CubemapReader.h>
#include <ImageIO/ImageUtils.h>

#include <algorithm>
#include <exception>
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
    int32_t level = 0;
    GetLodLevelForFaceSize(level, size);
    std::vector<fs::path> files;
    const auto add = [&](std::string_view name) {
        files.push_back(folder / GetFaceFileName(index, size, name));
        for (int32_t copy = 1; copy <= SubSampledCount; ++copy)
            files.push_back(folder / GetFaceFileName(index, GetLodSizeForLevel(level, copy), name));
    };
    add(layer);
    if (standsInForCamera)
        add(Layer::Camera);
    return files;
}

} // namespace

Status VornaProjectFileVistrelAdaptor::Impl::CorrectIntensityCubemap(const Cubemap& depthMask, Cubemap& intensity)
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

Status VornaProjectFileVistrelAdaptor::Impl::WriteLayers(const fs::path& folder, const ProjHier::Setup& setup,
                                                         CubemapMeta& meta, const std::function<Status()>& alongside)
{
    std::vector<std::string_view> layers;
    for (const std::string_view layer : ProjHier::Setup::GetPanoNames())
        if (layer != Layer::DepthMask)
            layers.push_back(layer);

    // Each layer is read and written in a step of its own, all at once: a layer that is slow to decode leaves the
    // team to the others. What each step finds is put together afterwards, in the layers' order.
    struct Found
    {
        int32_t size = 0;
        bool standsInForCamera = false;
        PropertyContainer metadata;
    };
    std::vector<Found> found(layers.size());
    LayerTurns turns(layers.size());
    const auto takeStep = [&](size_t step) {
        struct Finishing
        {
            LayerTurns& turns;
            size_t step;
            bool isCamera;
            ~Finishing()
            {
                // A camera step that ended early leaves no layer waiting.
                if (isCamera)
                    turns.TellCameraIsMissing(true);
                turns.Finish(step);
            }
        } finishing{turns, step, layers[step] == Layer::Camera};

        const std::string_view layer = layers[step];
        // Each of these writes all of the camera's files, over those of the one before. Asked once there are pixels.
        const auto standsIn = [&] {
            if ((layer != Layer::Hdr && layer != Layer::DisplayIr && layer != Layer::ScanIntensity) ||
                !turns.CameraIsMissing())
                return false;
            turns.WaitForStepsBefore(step);
            return true;
        };

        Cubemap cube;
        const LayerSource source = OpenLayer(setup, layer);
        if ((layer == Layer::Camera || layer == Layer::Hdr) && source.opened.IsOk() && source.handle.IsValid())
        {
            const FaceWriter write = [&](int32_t index, const Matrix& face) {
                return WriteFace(face, folder, index, layer, standsIn());
            };
            const FaceFiles files = [&](int32_t index, int32_t size) {
                return ColourFaceFiles(folder, index, size, layer, standsIn());
            };
            WrittenLayer written;
            if (Status status; WriteFacesAsDecoded(source.handle, write, files, written, status))
            {
                if (layer == Layer::Camera)
                    turns.TellCameraIsMissing(written.faceSize == 0);
                if (written.faceSize > 0)
                    found[step] = {written.faceSize, standsIn(), std::move(written.metadata)};
                return status;
            }
        }

        TAV_TRY(ReadLayer(source, layer, cube));
        if (layer == Layer::Camera)
            turns.TellCameraIsMissing(cube.IsEmpty());
        if (cube.IsEmpty())
            return TAV_SUCCESS();

        const bool standsInForCamera = standsIn();
        found[step] = {static_cast<int32_t>(cube.GetFaceSize()), standsInForCamera, cube.GetMetadata()};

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
    };
    // The last step is the one alongside, whose lines and outcome are held until the layers and their file are done.
    std::string linesAlongside;
    Status outcomeAlongside;
    std::exception_ptr thrownAlongside;
    TAV_TRY(ParallelSteps(layers.size() + 1, [&](size_t step) {
        if (step < layers.size())
            return takeStep(step);
        try
        {
            const PrintDiversion diversion(linesAlongside);
            outcomeAlongside = alongside();
        }
        catch (...)
        {
            thrownAlongside = std::current_exception();
        }
        return TAV_SUCCESS();
    }));

    LayerFaceSizes faceSizes;
    for (size_t step = 0; step < layers.size(); ++step)
    {
        const std::string_view layer = layers[step];
        if (found[step].size == 0)
            continue;
        faceSizes.emplace(layer, found[step].size);
        if (found[step].standsInForCamera)
            faceSizes[Layer::Camera] = found[step].size;
        if (layer == Layer::Hdr)
            meta.hdrMetadata = std::move(found[step].metadata);
        else if (layer == Layer::Ir)
            meta.irMetadata = std::move(found[step].metadata);
    }
    TAV_TRY(WriteCubemapLodFile(folder / FileName::CubemapLod, faceSizes));
    if (!linesAlongside.empty())
        Print("%s", linesAlongside.c_str());
    if (thrownAlongside)
        std::rethrow_exception(thrownAlongside);
    return outcomeAlongside;
}

} // namespace Tav::OpxVistrel
