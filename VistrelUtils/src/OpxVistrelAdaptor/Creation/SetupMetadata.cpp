/*
 * Copies scanner, point level and owner details from a setup's XML into property containers. The
 * functions that add to the caller's metadata check their nodes first, so a missing node fails
 * with nothing added. Values are passed on as text, except for the point count, which is parsed.
 */
#include "OpxVistrelAdaptor/Creation/SetupMetadata.h"

#include "OpxVistrelAdaptor/Creation/Numbers.h"
#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"

namespace Tav::OpxVistrel {
namespace {

using namespace VistrelAdaptorUtils;
namespace Xml = CubemapMetaXml;

constexpr const char* InvalidNode = "Invalid Xml node";
// Compared as whole texts and with case, so "KroTrek 2" is not one of them.
constexpr std::array<std::string_view, 2> MobileScannerModels{"KroTrek", "KroSoar"};

// Without a list of levels the copy is empty, which is not an error. The loop does not stop at the
// first level of the wanted size.
PropertyContainer CopyPointLevel(const ObXmlNodePtr& levels)
{
    PropertyContainer copy;
    if (!levels)
        return copy;
    for (const ObXmlNodePtr& level : levels->getChildren(Xml::Lod))
    {
        if (level->getChildText(Xml::LodSize) != Xml::LodSizeText)
            continue;
        copy.Set(MetadataKey::LevelPrecision, level->getChildText(Xml::MaxPointError));
        copy.Set(MetadataKey::LevelPointCount, level->getChildText(Xml::PointCount));
    }
    return copy;
}

} // namespace

Status AddPanoAndLodMetadata(const ObXmlNodePtr& panoramaMeta, const ObXmlNodePtr& scanMeta,
                             PropertyContainer& metadata)
{
    if (!panoramaMeta || !scanMeta)
        return TAV_FAILURE(InvalidNode);

    PropertyContainer scan;
    scan.Set(MetadataKey::ScannerModel, scanMeta->getChildText(Xml::ScannerModel));
    scan.Set(MetadataKey::ScanTime, scanMeta->getChildText(Xml::ScanDate));
    scan.Set(MetadataKey::ScannerId, scanMeta->getChildText(Xml::ScannerId));

    // An empty count, or the text that stands for none, leaves the key unset. Any other text must
    // begin with a number, and if it throws, the metadata is still unchanged, because this is the
    // first value stored.
    const std::string pointCount = scanMeta->getChildText(Xml::PointCount);
    if (!pointCount.empty() && pointCount != Xml::NoPointCountText)
        metadata.Set(MetadataKey::PointCount, LeadingNumber<uint64_t>(pointCount));
    metadata.SetPropertyContainer(MetadataKey::ScanMeta, std::move(scan));
    // Stored even when the panorama has no levels, and is then an empty container.
    metadata.SetPropertyContainer(MetadataKey::Vistrel, CopyPointLevel(panoramaMeta->getChild(Xml::Lods)));
    return TAV_SUCCESS();
}

Status AddOwnerInfoToMetadata(const ObXmlNodePtr& ownerInfo, PropertyContainer& metadata)
{
    if (!ownerInfo)
        return TAV_FAILURE(InvalidNode);
    metadata.SetPropertyContainer(MetadataKey::OwnerInfo, CopyOwnerInfo(*ownerInfo));
    return TAV_SUCCESS();
}

// The table of owner fields alone decides what is copied and under which key, so a further field
// needs only an entry there.
PropertyContainer CopyOwnerInfo(const ObXmlNode& ownerInfo)
{
    PropertyContainer copy;
    for (const OwnerField& field : OwnerFields)
        copy.Set(field.key, ownerInfo.getChildText(field.element));
    return copy;
}

// An empty or unknown model also gives true.
bool IsNotMobileScannerModel(const String& scannerModel)
{
    return std::count(MobileScannerModels.begin(), MobileScannerModels.end(), scannerModel.View()) == 0;
}

} // namespace Tav::OpxVistrel
