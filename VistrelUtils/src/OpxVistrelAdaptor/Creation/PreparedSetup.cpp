#include "OpxVistrelAdaptor/Creation/PreparedSetup.h"

#include "OpxVistrelAdaptor/Creation/PointResources.h"
#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>

namespace Tav::OpxVistrel {
namespace {

/// The layer whose faces take longest to encode, each a task of its own from the start.
constexpr size_t LongestLayer = 1;
static_assert(PackedLayers[LongestLayer] == VistrelAdaptorUtils::Layer::Hdr);

/// False when storing stops at a layer before the depth.
bool ListLayers(const SetupFolder& folder, PreparedSetup& prepared)
{
    for (size_t layer = 0; layer < PackedLayers.size(); ++layer)
    {
        prepared.layers[layer] =
            ListCubemapForLayer(VistrelAdaptorUtils::CubemapLodXml::LayerElement(PackedLayers[layer]), folder);
        if (prepared.layers[layer].listing.Failed())
            return false;
    }
    return true;
}

void CheckPointFiles(const SetupFolder& folder, PreparedSetup& prepared)
{
    prepared.checkingPointFiles.Take([&] {
        prepared.hasAllPointFiles = SetupHasAllDatFiles(folder);
        prepared.isPackage = !prepared.hasAllPointFiles &&
                             folder.meta->getChildText(VistrelAdaptorUtils::CubemapMetaXml::IsBrevo) == "true";
    });
}

} // namespace

void PrepareSetup(const SetupFolder& folder, PreparedSetup& prepared)
{
    if (ListLayers(folder, prepared))
        CheckPointFiles(folder, prepared);

    // Each HDR face is decoded by a task of its own, beside one that takes the rest in turn: the other layers, decoded
    // one at a time and encoded, and then the depth. An HDR face is encoded by its own task when the face that gives
    // the options was decoded before it, and otherwise by that face's task, in a loop of its own: no task waits for
    // another. The pixels of only one layer are decoded at a time besides the HDR faces that are still to be encoded.
    LayerByFaces longest(PackedLayers[LongestLayer], folder.files, prepared.layers[LongestLayer]);
    ParallelFor(VistrelAdaptorUtils::FaceCount + 1, [&](size_t task) {
        if (task < VistrelAdaptorUtils::FaceCount)
        {
            longest.Prepare(task);
            return;
        }
        for (size_t layer = 0; layer < PackedLayers.size(); ++layer)
        {
            if (layer == LongestLayer)
                continue;
            DecodeCubemapForLayer(PackedLayers[layer], folder.files, prepared.layers[layer]);
            EncodeCubemapForLayer(PackedLayers[layer], prepared.layers[layer]);
        }
        if (prepared.hasAllPointFiles)
            MakeDepthFromPoints(folder.files, prepared.depth);
        else if (prepared.isPackage)
            MakeDepthFromRanges(folder.files, prepared.depth);
    });
    longest.Finish();
}

} // namespace Tav::OpxVistrel
