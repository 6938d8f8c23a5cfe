#include "AdaptorImpl.h"
#include "InfraredOverlay.h"
#include "LayerBlob.h"
#include "OpxVistrelAdaptor/Folder/FaceImages.h"
#include "OpxVistrelAdaptor/Folder/PublishedResources.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <ImageIO/Options.h>

namespace Tav::Brevo480Vistrel {

namespace {

namespace fs = std::filesystem;
using namespace VistrelAdaptorUtils;

constexpr float GreyWeight = 0.6f;
constexpr float InfraredWeight = 0.8f;

/// Takes the six blobs of one layer to their files.
class LayerConversion
{
public:
    using FaceWriter = std::function<Status(const Matrix& face, int32_t faceIndex)>;

    LayerConversion(const PackageFolder& package, fs::path layerFolder, const BlobFormat& format, const char* layer)
        : m_package(package), m_layerFolder(std::move(layerFolder)), m_format(format), m_layer(layer)
    {}

    Status CopyFaces(const fs::path& setupFolder) const
    {
        for (int32_t face = 0; face < FaceCount; ++face)
        {
            const std::string name = GetFaceFileName(face, m_format.width, m_layer);
            Print("Getting face filename\n");
            if (m_layer == Layer::Validity)
                Print("filename=%s\ncopying file\n", name.c_str());
            else
                Print("copying range file\n");
            if (!m_package.CopyFile(m_layerFolder / FaceBlobNames[face], setupFolder / name))
                return TAV_FAILURE("");
        }
        return TAV_SUCCESS();
    }

    /// Writes the faces before the first that cannot be read, and tells of that one in `readStatus`. The layer is
    /// listed in `faceSizes` only when it is complete.
    Status ConvertFaces(const FaceWriter& write, Status& readStatus, LayerFaceSizes& faceSizes) const
    {
        // All faces are read at once, and then written at once; the lines of each are held back until its turn.
        struct Face
        {
            Matrix image;
            Status status;
            std::string lines;
        };
        std::vector<Face> faces(FaceCount);
        ParallelFor(faces.size(), [&](size_t index) {
            const PrintDiversion diversion(faces[index].lines);
            faces[index].status = ReadFace(static_cast<int32_t>(index), faces[index].image);
        });

        const auto unread = std::ranges::find_if(faces, [](const Face& face) { return !face.status.IsOk(); });
        TAV_TRY(ParallelTry(unread - faces.begin(), [&](size_t index) {
            Print("%s", faces[index].lines.c_str());
            return write(faces[index].image, static_cast<int32_t>(index));
        }));

        if (unread == faces.end())
        {
            faceSizes.emplace(m_layer, m_format.width);
        }
        else
        {
            Print("%s", unread->lines.c_str());
            readStatus = unread->status;
        }
        return TAV_SUCCESS();
    }

    /// The same for a layer that the setup can do without: one that cannot be read is only reported.
    Status ConvertOptionalFaces(const char* title, const FaceWriter& write, LayerFaceSizes& faceSizes) const
    {
        Status readStatus;
        TAV_TRY(ConvertFaces(write, readStatus, faceSizes));
        if (!readStatus.IsOk())
            Print("Failed to read %s layer\n%s\n", title, readStatus.GetMessage());
        return TAV_SUCCESS();
    }

private:
    Status ReadFace(int32_t face, Matrix& image) const
    {
        Print("Getting face filename\nfilename=%s\n", GetFaceFileName(face, m_format.width, m_layer).c_str());
        return ReadImageFromBlob(m_package, m_layerFolder / FaceBlobNames[face], m_format, image);
    }

    const PackageFolder& m_package;
    fs::path m_layerFolder;
    BlobFormat m_format;
    /// As the viewer folder names it.
    std::string_view m_layer;
};

Status WriteIntensityFace(const Matrix& face, const fs::path& setupFolder, int32_t faceIndex)
{
    Matrix hue;
    TAV_TRY(CreateHSVImage(face, hue));
    TAV_TRY(WriteFaceAtAllLevels(face, setupFolder, faceIndex, Layer::ScanIntensity));
    return WriteFaceAtAllLevels(hue, setupFolder, faceIndex, Layer::IntensityHue);
}

Status WriteInfraredFace(const Matrix& face, Matrix intensity, const fs::path& setupFolder, int32_t faceIndex)
{
    uint8_t black = 0;
    if (intensity.IsEmpty())
        TAV_TRY(intensity.SetCapacityExternal(TypeInfo::Of<uint8_t>(), 1, 1, 0, &black));
    Matrix blend;
    TAV_TRY(OverlayDisplayIrImageOnColorImage(face, intensity, GreyWeight, InfraredWeight, blend));

    PropertyContainer options;
    options.Set(ImageIO::Option::PixelType, ImageIO::PixelType::Rgba);
    return WriteFaceAtAllLevels(blend, setupFolder, faceIndex, Layer::DisplayIr, options);
}

} // namespace

Status Brevo480VistrelAdaptor::Impl::ProcessSetupLayers(const Path& layersFolder, const SetupMetadata& setup,
                                                        const LayerPropertiesMap& layers) const
{
    LayerFaceSizes faceSizes;
    std::vector<Matrix> intensityFaces(FaceCount);
    for (const std::string_view layer : PackageLayer::All)
    {
        const auto found = layers.find(std::string(layer));
        if (found == layers.end() || found->second.IsEmpty())
            continue;

        const fs::path layerFolder = layersFolder / layer;
        if (layer == PackageLayer::Color && setup.isHdr)
        {
            Print("Processing Hdr Blob\n");
            TAV_TRY(ProcessHdrColorSetupBlobs(layerFolder, setup, found->second, faceSizes));
        }
        else
        {
            Print("Processing Blob %s\n", layerFolder.c_str());
            TAV_TRY(ProcessSetupBlobs(layerFolder, layer, intensityFaces, setup, found->second, faceSizes));
        }
    }

    const fs::path setupFolder = targetFolder / setup.folderName;
    TAV_TRY(WriteCubemapLodFile(setupFolder / FileName::CubemapLod, faceSizes));
    TAV_TRY(CopyPublishedResources(setupFolder));
    return TAV_SUCCESS();
}

Status Brevo480VistrelAdaptor::Impl::ProcessSetupBlobs(const Path& layerFolder, std::string_view layer,
                                                       std::vector<Matrix>& intensityFaces, const SetupMetadata& setup,
                                                       const PropertyContainer& properties,
                                                       LayerFaceSizes& faceSizes) const
{
    const fs::path setupFolder = targetFolder / setup.folderName;
    Print("basePath=%s\nIterating over faces\n", setupFolder.c_str());
    const auto conversionTo = [&](const char* viewerLayer, int32_t channels) {
        return LayerConversion(sourceFolder, layerFolder, BlobFormat::Of(properties, channels), viewerLayer);
    };

    if (layer == PackageLayer::Intensity)
    {
        const auto write = [&](const Matrix& face, int32_t index) {
            intensityFaces[index] = face;
            return WriteIntensityFace(face, setupFolder, index);
        };
        Status readStatus;
        TAV_TRY(conversionTo(Layer::ScanIntensity, 1).ConvertFaces(write, readStatus, faceSizes));
        return readStatus;
    }
    if (layer == PackageLayer::Color)
    {
        const auto write = [&](const Matrix& face, int32_t index) {
            return WriteFaceAtAllLevels(face, setupFolder, index, Layer::Camera);
        };
        return conversionTo(Layer::Camera, 3).ConvertOptionalFaces("Color", write, faceSizes);
    }
    if (layer == PackageLayer::Infrared)
    {
        const auto write = [&](const Matrix& face, int32_t index) {
            return WriteInfraredFace(face, intensityFaces[index], setupFolder, index);
        };
        return conversionTo(Layer::DisplayIr, 3).ConvertOptionalFaces("displayir", write, faceSizes);
    }
    return conversionTo(layer == PackageLayer::Validity ? Layer::Validity : Layer::Range, 1).CopyFaces(setupFolder);
}

} // namespace Tav::Brevo480Vistrel
