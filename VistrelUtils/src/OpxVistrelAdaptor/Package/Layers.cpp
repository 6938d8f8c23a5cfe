#include "AdaptorImpl.h"
#include "HeldWrites.h"
#include "InfraredOverlay.h"
#include "LayerBlob.h"
#include "OpxVistrelAdaptor/Folder/FaceImages.h"
#include "OpxVistrelAdaptor/Folder/PublishedResources.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <CoreUtils/StepOutcome.h>
#include <ImageIO/Options.h>

#include <span>

namespace Tav::Brevo480Vistrel {

namespace {

namespace fs = std::filesystem;
using namespace VistrelAdaptorUtils;

constexpr float GreyWeight = 0.6f;
constexpr float InfraredWeight = 0.8f;

/// Takes the six blobs of one layer to their files, and lists a layer whose faces were all read in `faceSizes`.
class LayerConversion
{
public:
    /// Writes one step of a face.
    using FaceWriter = std::function<Status(const Matrix& face, int32_t faceIndex, size_t step)>;

    LayerConversion(const PackageFolder& package, fs::path layerFolder, const BlobFormat& format, const char* layer,
                    HeldWrites& writes, LayerFaceSizes& faceSizes)
        : m_package(package), m_layerFolder(std::move(layerFolder)), m_format(format), m_layer(layer), m_writes(writes),
          m_faceSizes(faceSizes)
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

    /// Reads all faces at once, and hands those before the first that cannot be read to the writes, each to be
    /// written in `steps` steps. Then gives back the reading of that face, its lines and its failure, as if the faces
    /// had been read and written one after the other; success means that the layer is complete. The faces read are
    /// also kept in `kept` when it is not empty.
    Status ConvertFaces(size_t steps, FaceWriter write, std::span<Matrix> kept = {}) const
    {
        struct Face
        {
            Matrix image;
            StepOutcome<> read;
        };
        const auto faces = std::make_shared<std::vector<Face>>(FaceCount);
        ParallelFor(faces->size(), [&](size_t index) {
            Face& face = (*faces)[index];
            face.read.Take([&] { return ReadFace(static_cast<int32_t>(index), face.image); });
        });

        const auto unread = std::ranges::find_if(*faces, [](const Face& face) { return face.read.Failed(); });
        const auto readCount = static_cast<size_t>(unread - faces->begin());
        for (size_t index = 0; index < readCount && !kept.empty(); ++index)
            kept[index] = (*faces)[index].image;
        // The thread that takes a face's last step lets its pixels go, beside the writes of the others: freeing all of
        // a setup's faces at the end would keep one thread at it for a good part of the job.
        m_writes.Add(
            readCount, steps,
            [faces, write = std::move(write)](size_t index, size_t step) {
                Face& face = (*faces)[index];
                // What reading the face printed comes before its writes.
                if (step == 0)
                    face.read.GiveBackPrinted();
                return write(face.image, static_cast<int32_t>(index), step);
            },
            [faces](size_t index) { (*faces)[index].image = Matrix(); });

        if (unread != faces->end())
            return unread->read.GiveBack();
        m_faceSizes.emplace(m_layer, m_format.width);
        return TAV_SUCCESS();
    }

    /// The same for a layer that the setup can do without: one that cannot be read is only reported.
    void ConvertOptionalFaces(const char* title, FaceWriter write) const
    {
        const Status read = ConvertFaces(1, std::move(write));
        if (!read.IsOk())
            Print("Failed to read %s layer\n%s\n", title, read.GetMessage());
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
    HeldWrites& m_writes;
    LayerFaceSizes& m_faceSizes;
};

/// The intensity face in its first step, and its false colours in the second.
Status WriteIntensityFace(const Matrix& face, const fs::path& setupFolder, int32_t faceIndex, size_t step)
{
    if (step == 0)
        return WriteFaceAtAllLevels(face, setupFolder, faceIndex, Layer::ScanIntensity);
    Matrix hue;
    TAV_TRY(CreateHSVImage(face, hue));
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
    // Kept for the infrared layer, which is laid over them. Without it, each goes as soon as it is written.
    const auto infrared = layers.find(PackageLayer::Infrared);
    const bool overlaid = infrared != layers.end() && !infrared->second.IsEmpty();
    std::vector<Matrix> intensityFaces(overlaid ? FaceCount : 0);
    HeldWrites writes;
    const auto readLayers = [&] {
        for (const std::string_view layer : PackageLayer::All)
        {
            const auto found = layers.find(std::string(layer));
            if (found == layers.end() || found->second.IsEmpty())
                continue;

            const fs::path layerFolder = layersFolder / layer;
            if (layer == PackageLayer::Color && setup.isHdr)
            {
                Print("Processing Hdr Blob\n");
                TAV_TRY(ProcessHdrColorSetupBlobs(layerFolder, setup, found->second, faceSizes, writes));
            }
            else
            {
                Print("Processing Blob %s\n", layerFolder.c_str());
                TAV_TRY(ProcessSetupBlobs(layerFolder, layer, intensityFaces, setup, found->second, faceSizes, writes));
            }
        }
        return TAV_SUCCESS();
    };

    // What was read before a failure is written all the same. Not a `StepOutcome`: that would take the lines of the
    // reading for itself, away from the writes among which they are held.
    Status read = TAV_SUCCESS();
    try
    {
        read = readLayers();
    }
    catch (...)
    {
        TAV_TRY(writes.Run());
        throw;
    }
    TAV_TRY(writes.Run());
    // The last hold on the intensity faces, which the infrared layer shared; they go at once too.
    ParallelFor(intensityFaces.size(), [&](size_t face) { intensityFaces[face] = Matrix(); });
    TAV_TRY(read);

    const fs::path setupFolder = targetFolder / setup.folderName;
    TAV_TRY(WriteCubemapLodFile(setupFolder / FileName::CubemapLod, faceSizes));
    TAV_TRY(CopyPublishedResources(setupFolder));
    return TAV_SUCCESS();
}

Status Brevo480VistrelAdaptor::Impl::ProcessSetupBlobs(const Path& layerFolder, std::string_view layer,
                                                       std::vector<Matrix>& intensityFaces, const SetupMetadata& setup,
                                                       const PropertyContainer& properties, LayerFaceSizes& faceSizes,
                                                       HeldWrites& writes) const
{
    const fs::path setupFolder = targetFolder / setup.folderName;
    Print("basePath=%s\nIterating over faces\n", setupFolder.c_str());
    const auto conversionTo = [&](const char* viewerLayer, int32_t channels) {
        return LayerConversion(sourceFolder, layerFolder, BlobFormat::Of(properties, channels), viewerLayer, writes,
                               faceSizes);
    };

    if (layer == PackageLayer::Intensity)
    {
        const auto write = [setupFolder](const Matrix& face, int32_t index, size_t step) {
            return WriteIntensityFace(face, setupFolder, index, step);
        };
        return conversionTo(Layer::ScanIntensity, 1).ConvertFaces(2, write, intensityFaces);
    }
    if (layer == PackageLayer::Color)
    {
        const auto write = [setupFolder](const Matrix& face, int32_t index, size_t) {
            return WriteFaceAtAllLevels(face, setupFolder, index, Layer::Camera);
        };
        conversionTo(Layer::Camera, 3).ConvertOptionalFaces("Color", write);
        return TAV_SUCCESS();
    }
    if (layer == PackageLayer::Infrared)
    {
        // The intensity faces stay until the setup's writes have run.
        const auto write = [&intensityFaces, setupFolder](const Matrix& face, int32_t index, size_t) {
            return WriteInfraredFace(face, intensityFaces[index], setupFolder, index);
        };
        conversionTo(Layer::DisplayIr, 3).ConvertOptionalFaces("displayir", write);
        return TAV_SUCCESS();
    }
    return conversionTo(layer == PackageLayer::Validity ? Layer::Validity : Layer::Range, 1).CopyFaces(setupFolder);
}

} // namespace Tav::Brevo480Vistrel
