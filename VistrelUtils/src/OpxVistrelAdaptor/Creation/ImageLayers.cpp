#include "OpxVistrelAdaptor/Creation/ImageLayers.h"

#include "OpxVistrelAdaptor/Creation/Numbers.h"
#include "OpxVistrelAdaptor/Creation/ReadPicture.h"
#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <ImageIO/Hdr.h>

#include <sstream>
#include <utility>

namespace Tav::OpxVistrel {
namespace {

using namespace ImageIO;
using namespace VistrelAdaptorUtils;

constexpr std::pair<std::string_view, const char*> LayerImageTypes[] = {
    {Layer::Camera, ImageType::Jpg},       {Layer::ScanIntensity, ImageType::Jpg},
    {Layer::IntensityHue, ImageType::Jpg}, {Layer::Hdr, ImageType::Jxr},
    {Layer::Ir, ImageType::Png},           {Layer::DisplayIr, ImageType::Jpg},
};

Status DecodeCubeFace(const InputFolder& folder, const std::string& fileName, Matrix& face)
{
    const DataAccessHandle file = folder.Open(fileName);
    const bool isHdr = std::filesystem::path(fileName).extension() == ".hdr";
    if (isHdr && HdrFileToBGRE(file, face).IsOk())
        return TAV_SUCCESS();

    Matrix image;
    TAV_TRY(ReadPicture(file, image));
    if (isHdr && image.GetTypeSpec().GetKind() == Kind::F32 &&
        image.GetMetadata().GetOr(Option::PixelType, PixelType::Unknown) == PixelType::Bgr)
        return HdrFloatToBGRE(image, face);
    face = std::move(image);
    return TAV_SUCCESS();
}

/// The options that each face is encoded with.
PropertyContainer EncodingOptions(const std::string& layer, const FileFaces& faces)
{
    PropertyContainer options = faces[CubeSideToFaceFile[0]].GetMetadata();
    for (const auto& [name, imageType] : LayerImageTypes)
        if (name == layer)
            options.Set(Option::ImageType, imageType);
    if (layer == Layer::Hdr)
        options.Set(Option::PixelType, PixelType::Bgre);
    return options;
}

void AddColourMatrix(const ObXmlNodePtr& hdrMeta, PropertyContainer& metadata)
{
    if (!hdrMeta)
        return;
    std::istringstream in(hdrMeta->getChildText(CubemapMetaXml::RwbMatrix));
    in.imbue(std::locale::classic());
    std::array<double, 9> matrix{};
    for (double& value : matrix)
        in >> value;
    if (in)
        metadata.Set(MetadataKey::Rwb, matrix);
}

void AddTemperatures(const ObXmlNodePtr& irMeta, PropertyContainer& metadata)
{
    if (!irMeta)
        return;
    for (const auto& [element, key] : {std::pair(CubemapMetaXml::TemperatureMin, MetadataKey::TemperatureMin),
                                       std::pair(CubemapMetaXml::TemperatureMax, MetadataKey::TemperatureMax)})
        if (const ObXmlNodePtr temperature = irMeta->getChild(element))
            metadata.Set(key, LeadingNumber<float>(temperature->getText()));
}

} // namespace

PreparedLayer ListCubemapForLayer(const std::string& elementName, const SetupFolder& folder)
{
    PreparedLayer prepared;
    try
    {
        const std::vector<ObXmlNodePtr> levels = folder.levelList->getChildren(elementName);
        if (levels.empty())
            return prepared;

        std::array<std::string, FaceCount>& fileNames = prepared.fileNames.emplace();
        for (const ObXmlNodePtr& level : levels)
        {
            LeadingNumber<int32_t>(level->getAttribute(CubemapLodXml::Resolution)); // Only checked.
            if (IsFullSizeLevel(level))
                for (int32_t face = 0; face < FaceCount; ++face)
                    fileNames[face] = level->getChildText(CubemapLodXml::FaceElement(face));
        }
    }
    catch (...)
    {
        prepared.thrownListing = std::current_exception();
    }
    return prepared;
}

void DecodeCubemapForLayer(const std::string& layer, const InputFolder& files, PreparedLayer& prepared)
{
    if (!prepared.fileNames || prepared.thrownListing)
        return;
    try
    {
        const PrintDiversion diversion(prepared.decoded);
        ParallelFor(FaceCount, [&](size_t face) {
            if (!DecodeCubeFace(files, (*prepared.fileNames)[face], prepared.pixels[face]).IsOk())
                Print("Failed to decode image for layer %s\n", layer.c_str());
        });
    }
    catch (...)
    {
        prepared.thrownDecoding = std::current_exception();
        prepared.pixels = {};
    }
}

void BeginEncodingForLayer(const std::string& layer, PreparedLayer& prepared)
{
    if (prepared.thrownDecoding || !prepared.fileNames)
        return;
    try
    {
        const PropertyContainer options = EncodingOptions(layer, prepared.pixels);
        prepared.encoded.Begin(options, std::exchange(prepared.pixels, {}));
    }
    catch (...)
    {
        prepared.encoded.Fail(std::current_exception());
    }
    prepared.pixels = {};
}

void EncodeCubemapForLayer(const std::string& layer, PreparedLayer& prepared)
{
    BeginEncodingForLayer(layer, prepared);
    ParallelFor(FaceCount, [&](size_t face) { prepared.encoded.EncodeFace(face); });
    prepared.encoded.Finish();
}

Status StoreCubemapForLayer(const std::string& elementName, const std::string& layer, const SetupFolder& folder,
                            const PreparedLayer& prepared, const ProjHier::Setup& setup)
{
    if (elementName.empty() || layer.empty())
        return TAV_FAILURE("Empty xmlElement name or pano layer name");
    if (prepared.thrownListing)
        std::rethrow_exception(prepared.thrownListing);
    Print("%s", prepared.decoded.c_str());
    if (prepared.thrownDecoding)
        std::rethrow_exception(prepared.thrownDecoding);
    if (!prepared.fileNames)
    {
        Print("missing layer %s\n", layer.c_str());
        return TAV_SUCCESS();
    }

    DataAccessHandle target;
    TAV_TRY(setup.GetPanoAccessHandle(layer, target, "wb"));

    // The metadata that an assembled cube map starts with.
    Cubemap cube = AssembleCubemap({});
    PropertyContainer metadata = cube.GetMetadata();
    if (layer == Layer::Hdr)
    {
        AddColourMatrix(folder.meta->getChild(CubemapMetaXml::HdrMeta), metadata);
        metadata.Set(Option::PixelType, PixelType::Bgre);
    }
    else if (layer == Layer::Ir)
        AddTemperatures(folder.meta->getChild(CubemapMetaXml::IrMeta), metadata);
    cube.SetMetadata(std::move(metadata));
    return prepared.encoded.Store(cube.GetMetadata(), target);
}

} // namespace Tav::OpxVistrel
