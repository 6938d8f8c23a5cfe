/*
 * Rebuilds a SetupRec from the property tree that describes one setup. Plain values are read
 * straight into the record, while id sets and lists go through two small lambdas that turn a
 * nested tree into ids. Later steps build on earlier ones: two image flags are stored into
 * metadata already copied, and the label falls back on a name already read.
 */
#include "ProjectHierarchy/SetupRec.h"

#include "ProjectHierarchy/IdLists.h"
#include "ProjectHierarchy/SetupResources.h"
#include "ProjectHierarchy/Vocabulary.h"

namespace Tav::InternalUtils {

using namespace ProjHier;

Status FromProps(const PropertyContainer& props, SetupRec& setup)
{
    // An absent key leaves the ids in the record as they are; a present one replaces the whole
    // set.
    const auto readSet = [&](const char* key, std::set<uint64_t>& ids) {
        if (props.Has(key))
            ids = ReadIdSet(NestedTree(props, key));
    };
    const auto readList = [&](const char* key, std::vector<uint64_t>& ids) {
        if (props.Has(key))
            ReadOrderedIds(NestedTree(props, key), ids);
    };

    props.Get(Key::SetupId, setup.SetupId);
    props.Get(Key::SetupName, setup.SetupName);
    if (const PropertyContainer* metadata = props.FindPropertyContainer(Key::SetupMetadata))
        setup.SetupMetadata = *metadata;
    props.Get(Key::ObjectResourceId, setup.ObjectResourceId);
    // Must follow the metadata copy, which replaces the whole container and would drop these two
    // flags.
    for (const char* key : {ResourceType::HdrPanoImage, ResourceType::ScanDepthMaskPanoImage})
    {
        if (props.Has(key))
            setup.SetupMetadata.Set(key, props.GetOr<bool>(key));
    }

    props.Get(Key::SetupLabel, setup.SetupLabel);
    props.Get(Key::SetupIsUnstructured, setup.SetupIsUnstructured);
    // A setup named "A" with an empty label ends up labelled "A".
    if (setup.SetupLabel.empty())
        setup.SetupLabel = setup.SetupName;

    setup.Position = props.GetOr<Vector3>(Key::Position);
    setup.Rotation = props.GetOr<Quaternion>(Key::Rotation);
    readSet(Key::TargetIdArray, setup.TargetIdArray);
    readList(Key::AssetIdArray, setup.AssetIdArray);
    readList(Key::SetupCameraIdArray, setup.SetupCameraIdArray);
    readSet(Key::WayPointIds, setup.WayPointIds);
    readSet(Key::AttachmentPointIds, setup.AttachmentPointIds);

    props.Get(Key::ThumbnailId, setup.ThumbnailId, /*ignoreMissing=*/true);
    props.Get(Key::IsDeletedSetup, setup.IsDeletedSetup);
    props.Get(Key::IsPhantom, setup.IsPhantom);
    props.Get(Key::VertexIndex, setup.VertexIndex);
    props.Get(Key::SetupIndex, setup.SetupIndex);
    setup.SetupCameraLutId = props.GetOr<uint64_t>(Key::SetupCameraLutId);
    return TAV_SUCCESS();
}

} // namespace Tav::InternalUtils
