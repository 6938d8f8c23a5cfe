#include "OpxVistrelAdaptor/Creation/ImageLayers.h"

#include "OpxVistrelAdaptor/Creation/Numbers.h"
#include "OpxVistrelAdaptor/Creation/ReadPicture.h"
#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <ImageIO/Hdr.h>

#include <algorithm>
#include <functional>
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

/// Decodes one face of a layer, and says so when it cannot.
void DecodeLayerFace(const std::string& layer, const InputFolder& files, const std::string& fileName, Matrix& face)
{
    if (!DecodeCubeFace(files, fileName, face).IsOk())
        Print("Failed to decode image for layer %s\n", layer.c_str());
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

/// Leaves the faces to `EncodedCube::EncodeFace`.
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
            DecodeLayerFace(layer, files, (*prepared.fileNames)[face], prepared.pixels[face]);
        });
    }
    catch (...)
    {
        prepared.thrownDecoding = std::current_exception();
        prepared.pixels = {};
    }
}

void EncodeCubemapForLayer(const std::string& layer, PreparedLayer& prepared)
{
    BeginEncodingForLayer(layer, prepared);
    ParallelFor(FaceCount, [&](size_t face) { prepared.encoded.EncodeFace(face); });
    prepared.encoded.Finish();
}

namespace {

/// The face file of each turn: first the one that the others must agree with, then the others in their order.
constexpr std::array<size_t, FaceCount> FaceOfTurn = [] {
    constexpr size_t First = CubeSideToFaceFile[0];
    std::array<size_t, FaceCount> faces{First};
    for (size_t face = 0, turn = 1; face < FaceCount; ++face)
        if (face != First)
            faces[turn++] = face;
    return faces;
}();

} // namespace

LayerByFaces::LayerByFaces(std::string layer, const InputFolder& files, PreparedLayer& prepared)
    : m_layer(std::move(layer)), m_files(files), m_prepared(prepared),
      m_isListed(prepared.fileNames && !prepared.thrownListing)
{}

/// False when the face threw.
bool LayerByFaces::Decode(size_t face)
{
    try
    {
        const PrintDiversion diversion(m_printed[face]);
        DecodeLayerFace(m_layer, m_files, (*m_prepared.fileNames)[face], m_prepared.pixels[face]);
        return true;
    }
    catch (...)
    {
        m_thrown[face] = std::current_exception();
        return false;
    }
}

void LayerByFaces::PrepareFirst()
{
    // However it ends, the other turns must not wait for ever.
    struct Settled
    {
        std::latch& latch;
        ~Settled() { latch.count_down(); }
    } settled{m_firstIsSettled};

    constexpr size_t First = FaceOfTurn[0];
    const Matrix& pixels = m_prepared.pixels[First];
    if (!Decode(First) || pixels.IsEmpty() || pixels.GetNumRows() != pixels.GetNumCols())
        return;
    m_first.emplace(pixels.GetTypeSpec(), pixels.GetNumRows());
    m_agrees[First] = true;
    try
    {
        m_prepared.encoded.BeginFaces(EncodingOptions(m_layer, m_prepared.pixels));
        m_isEncoding = true;
    }
    catch (...)
    {
        m_thrownOptions = std::current_exception();
    }
}

void LayerByFaces::Prepare(size_t turn)
{
    if (!m_isListed)
        return;
    const size_t face = FaceOfTurn[turn];
    if (turn == 0)
        PrepareFirst();
    else
    {
        const bool decoded = Decode(face);
        m_firstIsSettled.wait();
        // As assembling the cube map would find.
        const Matrix& pixels = m_prepared.pixels[face];
        m_agrees[face] = decoded && m_first && !pixels.IsEmpty() && pixels.GetTypeSpec() == m_first->first &&
                         pixels.GetNumRows() == m_first->second && pixels.GetNumCols() == m_first->second;
    }
    if (m_isEncoding && m_agrees[face])
        m_prepared.encoded.EncodeFace(FaceFileToCubeFace[face], std::exchange(m_prepared.pixels[face], {}));
}

void LayerByFaces::Finish()
{
    if (!m_isListed)
        return;
    for (const std::string& printed : m_printed)
        m_prepared.decoded += printed;
    for (const std::exception_ptr& thrown : m_thrown)
        if (thrown && !m_prepared.thrownDecoding)
            m_prepared.thrownDecoding = thrown;

    if (m_prepared.thrownDecoding || (!m_thrownOptions && !std::ranges::all_of(m_agrees, std::identity())))
        m_prepared.encoded.GiveUp();
    else if (m_thrownOptions)
        m_prepared.encoded.Fail(m_thrownOptions);
    else
        m_prepared.encoded.Finish();
    m_prepared.pixels = {};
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
