/*
 * Builds the file names of faces, point files and masks from a prefix, a face index, a size and an
 * extension. A layer's name serves both as prefix and as key to its extension, except that camera
 * faces start with "Img". Index and size go in unchecked.
 */
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"

namespace Tav::VistrelAdaptorUtils {
namespace {

constexpr std::string_view CameraPrefix = "Img";

struct LayerExtension
{
    std::string_view layer;
    std::string_view extension;
};

// The viewer asks for these very names, so the case of an extension matters.
constexpr LayerExtension LayerExtensions[] = {
    {Layer::Camera, ".JPG"},       {Layer::Hdr, ".hdr"},           {Layer::Ir, ".png"},
    {Layer::DisplayIr, ".jpg"},    {Layer::ScanIntensity, ".JPG"}, {Layer::ScanDepth, ".dph"},
    {Layer::IntensityHue, ".jpg"}, {Layer::Range, ".rng"},         {Layer::Validity, ".vld"},
};

// The match is exact, including case. `DepthMask` has no entry, so its name would be
// "depthmask_0_1024".
std::string_view ExtensionOfLayer(std::string_view layer)
{
    for (const LayerExtension& entry : LayerExtensions)
        if (entry.layer == layer)
            return entry.extension;
    return "";
}

std::string NumberedName(std::string_view prefix, int32_t faceIndex, int32_t size, std::string_view extension)
{
    return std::string(prefix) + '_' + std::to_string(faceIndex) + '_' + std::to_string(size) + std::string(extension);
}

} // namespace

std::string GetFaceFileName(int32_t faceIndex, int32_t faceSize, std::string_view layer)
{
    return NumberedName(layer == Layer::Camera ? CameraPrefix : layer, faceIndex, faceSize, ExtensionOfLayer(layer));
}

std::string GetPointFileName(int32_t faceIndex, int32_t size)
{
    return NumberedName("Pnt", faceIndex, size, ".DAT");
}

// Masks share the camera prefix, so only the extension tells "Img_0_1024.PNG" from the camera face
// "Img_0_1024.JPG".
std::string GetMaskFileName(int32_t faceIndex, int32_t size)
{
    return NumberedName(CameraPrefix, faceIndex, size, ".PNG");
}

} // namespace Tav::VistrelAdaptorUtils
