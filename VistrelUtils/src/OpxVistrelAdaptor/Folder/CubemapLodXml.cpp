/*
 * Builds the index that tells which image file holds each face of each layer at each level. The
 * layers come in the order of their names in the map, with the hue images added last. File names
 * are computed from layer, face and size without looking at the disk, so the sizes used here must
 * agree with those of the written images.
 */
#include "OpxVistrelAdaptor/Folder/CubemapLodXml.h"

#include "OpxVistrelAdaptor/Folder/LevelsOfDetail.h"
#include "OpxVistrelAdaptor/Folder/XmlFile.h"

namespace Tav::VistrelAdaptorUtils {

std::string CubemapLodXml::LayerElement(std::string_view layer)
{
    return "ox:" + std::string(layer == Layer::Camera ? "Cube" : layer);
}

std::string CubemapLodXml::FaceElement(int32_t faceIndex)
{
    // at() throws for an index outside the list of names.
    return std::string("ox:") + CubeFaceNames.at(faceIndex);
}

namespace {

using namespace CubemapLodXml;

/// The file counts its levels downwards from the full size, which is level 0.
void AppendLevels(const ObXmlNodePtr& list, std::string_view layer, int32_t faceSize)
{
    int32_t fullLevel = 0;
    OpxVistrel::GetLodLevelForFaceSize(fullLevel, faceSize);
    // Counting down puts the most reduced level first and the full size last. Level 0 takes
    // `faceSize` as given, and the others are derived from `fullLevel`.
    for (int32_t steps = SubSampledCount; steps >= 0; --steps)
    {
        const int32_t size = steps == 0 ? faceSize : GetLodSizeForLevel(fullLevel, steps);
        const ObXmlNodePtr level = list->appendElement(
            LayerElement(layer), "", {{Level, std::to_string(steps)}, {Resolution, std::to_string(size)}});
        for (int32_t face = 0; face < FaceCount; ++face)
            level->appendElement(FaceElement(face), GetFaceFileName(face, size, layer));
        // Point files are named without a size, so each camera level refers to the same ones.
        if (layer == Layer::Camera)
            for (int32_t face = 0; face < FaceCount; ++face)
                level->appendElement(DepthFaceElementNames[face], GetPointFileName(face));
    }
}

} // namespace

Status WriteCubemapLodFile(const std::filesystem::path& path, const LayerFaceSizes& faceSizes)
{
    const ObXmlDocumentPtr document = createObXmlDocument("ox:Dataset", "http://opxtools.example/ox");
    const ObXmlNodePtr list = document->getRootNode()->appendElement(LevelList);
    for (const auto& [layer, faceSize] : faceSizes)
        AppendLevels(list, layer, faceSize);
    // The hue images have no entry of their own in `faceSizes`, so they are listed with the size
    // of the scan intensity.
    if (const auto intensity = faceSizes.find(Layer::ScanIntensity); intensity != faceSizes.end())
        AppendLevels(list, Layer::IntensityHue, intensity->second);
    return WriteXmlFile(*document, path);
}

} // namespace Tav::VistrelAdaptorUtils
