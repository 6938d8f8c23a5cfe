#include "OpxVistrelAdaptor/Creation/ImageLayers.h"

#include "OpxVistrelAdaptor/Creation/Numbers.h"
#include "OpxVistrelAdaptor/Creation/ReadPicture.h"
#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <ImageIO/CubemapWriter.h>
#include <ImageIO/Hdr.h>

#include <sstream>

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

/// Nothing when the layer is not listed. A face that cannot be decoded stays empty.
std::optional<FileFaces> GetCubeFacesForLayer(const std::string& elementName, const std::string& layer,
                                              const SetupFolder& folder)
{
    const std::vector<ObXmlNodePtr> levels = folder.levelList->getChildren(elementName);
    if (levels.empty())
        return std::nullopt;

    std::array<std::string, FaceCount> fileNames;
    for (const ObXmlNodePtr& level : levels)
    {
        LeadingNumber<int32_t>(level->getAttribute(CubemapLodXml::Resolution)); // Only checked.
        if (IsFullSizeLevel(level))
            for (int32_t face = 0; face < FaceCount; ++face)
                fileNames[face] = level->getChildText(CubemapLodXml::FaceElement(face));
    }

    FileFaces faces;
    ParallelFor(FaceCount, [&](size_t face) {
        if (!DecodeCubeFace(folder.files, fileNames[face], faces[face]).IsOk())
            Print("Failed to decode image for layer %s\n", layer.c_str());
    });
    return faces;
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

Status WriteCubemapForLayer(const std::string& elementName, const std::string& layer, const SetupFolder& folder,
                            const ProjHier::Setup& setup)
{
    if (elementName.empty() || layer.empty())
        return TAV_FAILURE("Empty xmlElement name or pano layer name");

    const std::optional<FileFaces> faces = GetCubeFacesForLayer(elementName, layer, folder);
    if (!faces)
    {
        Print("missing layer %s\n", layer.c_str());
        return TAV_SUCCESS();
    }

    DataAccessHandle target;
    TAV_TRY(setup.GetPanoAccessHandle(layer, target, "wb"));

    Cubemap cube = AssembleCubemap(*faces);
    PropertyContainer options = (*faces)[CubeSideToFaceFile[0]].GetMetadata();
    for (const auto& [name, imageType] : LayerImageTypes)
        if (name == layer)
            options.Set(Option::ImageType, imageType);

    PropertyContainer metadata = cube.GetMetadata();
    if (layer == Layer::Hdr)
    {
        options.Set(Option::PixelType, PixelType::Bgre);
        AddColourMatrix(folder.meta->getChild(CubemapMetaXml::HdrMeta), metadata);
        metadata.Set(Option::PixelType, PixelType::Bgre);
    }
    else if (layer == Layer::Ir)
        AddTemperatures(folder.meta->getChild(CubemapMetaXml::IrMeta), metadata);
    cube.SetMetadata(std::move(metadata));
    return CubemapWriter::Write(options, cube, target);
}

} // namespace Tav::OpxVistrel
