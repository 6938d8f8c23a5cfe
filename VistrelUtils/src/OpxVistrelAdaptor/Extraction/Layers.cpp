#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"
#include "OpxVistrelAdaptor/Folder/CubemapLodXml.h"
#include "OpxVistrelAdaptor/Folder/DisplayColours.h"
#include "OpxVistrelAdaptor/Folder/FaceImages.h"

#include <CoreUtils/OutOfMemory.h>
#include <CoreUtils/Parallel.h>
#include <ImageIO/CubemapReader.h>
#include <ImageIO/ImageUtils.h>

#include <algorithm>
#include <utility>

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

/// Leaves `cube` empty for a layer that is absent or is no image.
Status ReadLayer(const ProjHier::Setup& setup, std::string_view layer, Cubemap& cube)
{
    DataAccessHandle source;
    TAV_TRY(SkipIfAbsent(setup.GetPanoAccessHandle(layer, source, "rb")));
    if (!source.IsValid() || layer == Layer::ScanDepth)
        return TAV_SUCCESS();

    if (layer == Layer::Camera || layer == Layer::Hdr)
        cube = DecodeColours(source);
    else if (ImageIO::CubemapReader reader; reader.Open(source).IsOk())
        return reader.Read({}, cube);
    return TAV_SUCCESS();
}

/// With `standsInForCamera`, the layer also supplies the files that the missing camera layer would have.
Status WriteFace(const Matrix& face, const fs::path& folder, int32_t index, std::string_view layer,
                 bool standsInForCamera)
{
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
                                                         CubemapMeta& meta)
{
    LayerFaceSizes faceSizes;
    bool cameraIsMissing = false;
    for (const std::string_view layer : ProjHier::Setup::GetPanoNames())
    {
        if (layer == Layer::DepthMask)
            continue;
        Cubemap cube;
        TAV_TRY(ReadLayer(setup, layer, cube));
        if (layer == Layer::Camera)
            cameraIsMissing = cube.IsEmpty();
        if (cube.IsEmpty())
            continue;

        const auto size = static_cast<int32_t>(cube.GetFaceSize());
        faceSizes.emplace(layer, size);
        // Each of these writes all of the camera's files, over those of the one before.
        const bool standsInForCamera =
            cameraIsMissing && (layer == Layer::Hdr || layer == Layer::DisplayIr || layer == Layer::ScanIntensity);
        if (standsInForCamera)
            faceSizes[Layer::Camera] = size;

        if (layer == Layer::Hdr)
            meta.hdrMetadata = cube.GetMetadata();
        else if (layer == Layer::Ir)
            meta.irMetadata = cube.GetMetadata();
        else if (layer == Layer::ScanIntensity)
        {
            Cubemap depthMask;
            TAV_TRY(SkipUnlessDamaged(ReadLayer(setup, Layer::DepthMask, depthMask)));
            if (depthMask.GetFaceSize() == cube.GetFaceSize())
                CorrectIntensityCubemap(depthMask, cube).IgnoreFailure();
        }

        TAV_TRY(ParallelTry(FaceCount, [&](size_t index) {
            return WriteFace(cube.GetFace(FaceFileToCubeFace[index]), folder, static_cast<int32_t>(index), layer,
                             standsInForCamera);
        }));
    }
    return WriteCubemapLodFile(folder / FileName::CubemapLod, faceSizes);
}

} // namespace Tav::OpxVistrel
