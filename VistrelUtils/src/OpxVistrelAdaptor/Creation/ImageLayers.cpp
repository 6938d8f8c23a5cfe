/*
 * Takes an image layer from its listed face files to a stored panorama: list, decode, encode,
 * store. The steps share a PreparedLayer, which keeps the output and exceptions of the early steps
 * until StoreCubemapForLayer gives them back in the order of a plain loop. Decoding and encoding
 * run either as two parallel passes or through LayerByFaces, where turn 0 finds the options and
 * each other face is encoded by whichever comes second, its own decoding or turn 0.
 */
#include "OpxVistrelAdaptor/Creation/ImageLayers.h"

#include "OpxVistrelAdaptor/Creation/Numbers.h"
#include "OpxVistrelAdaptor/Creation/ReadPicture.h"
#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <ImageIO/Hdr.h>

#include <algorithm>
#include <sstream>
#include <utility>

namespace Tav::OpxVistrel {
namespace {

using namespace ImageIO;
using namespace VistrelAdaptorUtils;

// A layer that is not in this table keeps the image type, if any, that its first face's metadata
// carries.
constexpr std::pair<std::string_view, const char*> LayerImageTypes[] = {
    {Layer::Camera, ImageType::Jpg},       {Layer::ScanIntensity, ImageType::Jpg},
    {Layer::IntensityHue, ImageType::Jpg}, {Layer::Hdr, ImageType::Jxr},
    {Layer::Ir, ImageType::Png},           {Layer::DisplayIr, ImageType::Jpg},
};

// A name ending in ".hdr" is first tried as an HDR file. If that fails, the general reader takes
// over, and a float BGR picture is still converted to BGRE. The comparison is case-sensitive, so
// ".HDR" goes straight to the general reader.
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

/// Decodes one face file of a listed layer, and says so when it cannot; any thread.
void DecodeLayerFace(const std::string& layer, const InputFolder& files, size_t face, PreparedLayer& prepared)
{
    prepared.decoding[face].Take([&] {
        if (!DecodeCubeFace(files, (*prepared.fileNames)[face], prepared.pixels[face]).IsOk())
            Print("Failed to decode image for layer %s\n", layer.c_str());
    });
    // Drops whatever a decoder had written before it threw. A face that merely could not be
    // decoded does not count as failed here; it only prints its line.
    if (prepared.decoding[face].Failed())
        prepared.pixels[face] = Matrix();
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
    // All nine numbers or nothing: with eight, the ninth read fails the stream and the key is not
    // set. The classic locale keeps the point as decimal sign whatever the global locale is.
    std::istringstream in(hdrMeta->getChildText(CubemapMetaXml::RwbMatrix));
    in.imbue(std::locale::classic());
    std::array<double, 9> matrix{};
    for (double& value : matrix)
        in >> value;
    if (in)
        metadata.Set(MetadataKey::Rwb, matrix);
}

// An absent element leaves its key unset, while one whose text is no number throws.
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

bool PreparedLayer::DecodingFailed() const
{
    return std::ranges::any_of(decoding, &StepOutcome<void>::Failed);
}

PreparedLayer ListCubemapForLayer(const std::string& elementName, const SetupFolder& folder)
{
    PreparedLayer prepared;
    prepared.listing.Take([&] {
        const std::vector<ObXmlNodePtr> levels = folder.levelList->getChildren(elementName);
        if (levels.empty())
            return;

        // One level is enough to make the layer listed, even if none is full-size. The names then
        // stay empty, and Open answers an empty name with an empty handle.
        std::array<std::string, FaceCount>& fileNames = prepared.fileNames.emplace();
        for (const ObXmlNodePtr& level : levels)
        {
            // Runs before the size check, so a bad resolution on any level throws, not only on the
            // full-size one.
            LeadingNumber<int32_t>(level->getAttribute(CubemapLodXml::Resolution)); // Only checked.
            if (IsFullSizeLevel(level))
                for (int32_t face = 0; face < FaceCount; ++face)
                    fileNames[face] = level->getChildText(CubemapLodXml::FaceElement(face));
        }
    });
    return prepared;
}

void DecodeCubemapForLayer(const std::string& layer, const InputFolder& files, PreparedLayer& prepared)
{
    if (prepared.IsListed())
        ParallelFor(FaceCount, [&](size_t face) { DecodeLayerFace(layer, files, face, prepared); });
}

void EncodeCubemapForLayer(const std::string& layer, PreparedLayer& prepared)
{
    // Taken out before the checks, so the pixels are let go of on the early return too.
    FileFaces faces = std::exchange(prepared.pixels, {});
    if (!prepared.IsListed() || prepared.DecodingFailed())
        return;
    prepared.encoded.Begin([&] { return EncodingOptions(layer, faces); }, std::move(faces));
    ParallelFor(FaceCount, [&](size_t face) { prepared.encoded.EncodeFace(face); });
}

namespace {

/// The face file of each turn: first the one that the others must agree with, then the others in their order.
constexpr std::array<size_t, FaceCount> FaceOfTurn = [] {
    constexpr size_t First = CubeSideToFaceFile[0];
    std::array<size_t, FaceCount> faces{First};
    // If First were 2, the turns would be 2, 0, 1, 3, 4, 5.
    for (size_t face = 0, turn = 1; face < FaceCount; ++face)
        if (face != First)
            faces[turn++] = face;
    return faces;
}();

} // namespace

LayerByFaces::LayerByFaces(std::string layer, const InputFolder& files, PreparedLayer& prepared)
    : m_layer(std::move(layer)), m_files(files), m_prepared(prepared), m_isListed(prepared.IsListed())
{}

bool LayerByFaces::DecodeAndCheck(size_t face)
{
    DecodeLayerFace(m_layer, m_files, face, m_prepared);
    return m_check.Fits(m_prepared.pixels[face]);
}

void LayerByFaces::Encode(size_t face)
{
    // Pixels are held in the order of the face files, encoded faces in that of the cube map. The
    // exchange leaves the file's slot empty.
    m_prepared.encoded.EncodeFace(FaceFileToCubeFace[face], std::exchange(m_prepared.pixels[face], {}));
}

void LayerByFaces::PrepareFirst()
{
    // Whether the options are found depends on this face alone, as what finding them throws would be stored.
    if (CubeFaceShape::Of(m_prepared.pixels[FaceOfTurn[0]]))
        m_isEncoding = m_prepared.encoded.BeginFaces([&] { return EncodingOptions(m_layer, m_prepared.pixels); });
    std::array<bool, FaceCount> due{};
    {
        const std::lock_guard lock(m_mutex);
        m_isSettled = true;
        // Settling and copying under one lock gives each fitting face one encoder: a turn that
        // locked earlier is in the copy, and one that locks later sees the flag and encodes its
        // own face.
        due = m_decodedBeforehand;
    }
    if (!m_isEncoding || !m_check.AllFit())
        return;
    // Turn 0 returns from Prepare before it could record itself, so its own face is added here.
    due[FaceOfTurn[0]] = true;
    ParallelFor(FaceCount, [&](size_t face) {
        if (due[face])
            Encode(face);
    });
}

void LayerByFaces::Prepare(size_t turn)
{
    if (!m_isListed)
        return;
    const size_t face = FaceOfTurn[turn];
    const bool fits = DecodeAndCheck(face);
    if (turn == 0)
        return PrepareFirst();
    {
        // Held only for the decision, so encoding does not block other turns. Seeing the flag
        // under the lock also makes `m_isEncoding` readable below.
        const std::lock_guard lock(m_mutex);
        if (!m_isSettled)
        {
            m_decodedBeforehand[face] = fits;
            return;
        }
    }
    if (m_isEncoding && fits)
        Encode(face);
}

// Call it only when all turns have returned, as it reads and clears their results without the
// lock.
void LayerByFaces::Finish()
{
    if (!m_isListed)
        return;
    // Faces that make no cube map are not stored; when finding the options threw, storing throws that.
    if (m_prepared.DecodingFailed() || (m_isEncoding && !m_check.AllFit()))
        m_prepared.encoded.GiveUp();
    m_prepared.pixels = {};
}

Status StoreCubemapForLayer(const std::string& elementName, const std::string& layer, const SetupFolder& folder,
                            PreparedLayer& prepared, const ProjHier::Setup& setup)
{
    if (elementName.empty() || layer.empty())
        return TAV_FAILURE("Empty xmlElement name or pano layer name");
    // The listing's exception goes first: after one, `fileNames` may be filled although nothing
    // was decoded.
    TAV_TRY(prepared.listing.GiveBack());
    // As decoding the faces in one loop gives: all that they printed, and then the first exception.
    TAV_TRY(GiveBackAll(prepared.decoding));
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
    // These keys are added only now, because they come from the setup's XML documents, which are
    // read on the job's thread.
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
