/*
 * Builds the metadata document of one setup in memory and writes it as the last step.
 * WriteCubemapMetaFile sets the order of the sections by its order of calls, and each helper adds
 * its elements below the root. Most values come from the property trees in CubemapMeta, and
 * missing entries become a default or an empty text, so sparse metadata still gives a document.
 * The list of setups supplies the setup's own name and pose, and the links to its neighbours.
 */
#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/Poses.h"
#include "OpxVistrelAdaptor/Folder/XmlFile.h"

#include <charconv>
#include <ctime>
#include <utility>

namespace Tav::VistrelAdaptorUtils {
namespace {

namespace Xml = CubemapMetaXml;
namespace Key = MetadataKey;
using OpxVistrel::Vector3;

constexpr const char* UnknownText = "Unknown";

// The slash addresses an entry inside a nested tree of the metadata.
std::string PathOf(const char* tree, const char* key)
{
    return std::string(tree) + '/' + key;
}

/// The text of the first of the entries that exists.
std::string FirstText(const PropertyContainer& metadata, std::initializer_list<std::string> keys)
{
    // Existence decides, not content: an earlier key with an empty text still wins over a later
    // one that is filled.
    for (const std::string& key : keys)
        if (metadata.Has(key))
            return metadata.GetOr<std::string>(key, UnknownText);
    return UnknownText;
}

std::string ScanDateText(const PropertyContainer& metadata)
{
    const PropertyContainer* scanMeta = metadata.FindPropertyContainer(Key::ScanMeta);
    // Seconds at the top level win. Without them the nested scan metadata is used if there is any,
    // and otherwise the top level again, for its time text.
    const PropertyContainer& source = scanMeta && !metadata.Has(Key::ScanSeconds) ? *scanMeta : metadata;
    if (source.Has(Key::ScanSeconds))
        return FormatDateTime(source.GetOr<uint64_t>(Key::ScanSeconds));
    // With nested metadata present, this point is reached only if `source` is that tree, as
    // seconds at the top level have returned above. A missing time stamp gives zero, which
    // FormatDateTime turns into "Unknown".
    if (scanMeta && !source.Has(Key::ScanTime))
        return FormatDateTime(source.GetOr<uint64_t>("TimeStamp"));
    const auto text = source.GetOr<std::string>(Key::ScanTime);
    return text.empty() ? UnknownText : text;
}

void AppendScanMeta(const ObXmlNodePtr& root, const CubemapMeta& meta, const FolderSetup& setup)
{
    const PropertyContainer& metadata = meta.setupMetadata;
    const auto pointCount = metadata.GetOr<uint64_t>(Key::PointCount);

    const ObXmlNodePtr scan = root->appendElement(Xml::ScanMeta);
    scan->appendElement("Opxtav:databaseName", meta.databaseName);
    scan->appendElement(Xml::ScanName, setup.name);
    scan->appendElement(Xml::ScannerModel,
                        FirstText(metadata, {Key::ScannerModel, PathOf(Key::ScanMeta, Key::ScannerModel)}));
    // The serial number is looked for at the top level, then in the scan metadata, and the scanner
    // id there is the last resort.
    scan->appendElement(Xml::ScannerId,
                        FirstText(metadata, {Key::ScannerSerialNumber, PathOf(Key::ScanMeta, Key::ScannerSerialNumber),
                                             PathOf(Key::ScanMeta, Key::ScannerId)}));
    scan->appendElement(Xml::ScanDate, ScanDateText(metadata));
    // The time of this run, so two extractions of the same project differ here.
    scan->appendElement("Opxtav:creationDate", FormatDateTime(std::time(nullptr)));
    // A count of zero is treated like a missing one.
    scan->appendElement(Xml::PointCount, pointCount != 0 ? std::to_string(pointCount) : Xml::NoPointCountText);
}

void AppendCoordinateSystem(const ObXmlNodePtr& root, const CubemapMeta& meta, const FolderSetup& setup)
{
    const ObXmlNodePtr system = root->appendElement("Opxtav:CoordinateSystem");
    system->appendElement("Opxtav:UpDirection", "0");
    // The position goes out in its own axis order, without the exchange of Y and Z that
    // AppendNeighbours makes.
    AppendCoordinates(system, {"Opxtav:centerPointX", "Opxtav:centerPointY", "Opxtav:centerPointZ"},
                      setup.pose.Position);
    system->appendElement("Opxtav:coordSysType", "xyz");
    // Both elements are left out, not written empty, when there are no matrices.
    if (meta.matrices)
    {
        system->appendElement("Opxtav:tiltMatrix", meta.matrices->tiltMatrix);
        system->appendElement("Opxtav:mapPosition", meta.matrices->mapPosition);
    }
}

std::string PrecisionText(const PropertyContainer& metadata)
{
    const std::string key = PathOf(Key::Vistrel, Key::LevelPrecision);
    double precision = 0;
    // A real number is tried first, and the text form only if that fails.
    if (metadata.Get(key, precision).IsOk())
        return FixedText(precision);

    // A project that was made from a viewer folder holds a text such as "0.002000", which the tree does not convert.
    const auto text = metadata.GetOr<std::string>(key);
    // from_chars ignores the locale, so the decimal sign is always a point. It accepts a number
    // followed by other text, and it fails on an empty text, which leaves the element empty.
    const bool isNumber = std::from_chars(text.data(), text.data() + text.size(), precision).ec == std::errc();
    return isNumber ? FixedText(precision) : "";
}

void AppendAccuracy(const ObXmlNodePtr& parent, const PropertyContainer& metadata)
{
    int32_t pointCount = 0;
    // Unlike the count in AppendScanMeta, a stored zero is written as "0" here, and only a missing
    // count gives an empty element.
    const bool hasCount = metadata.Get(PathOf(Key::Vistrel, Key::LevelPointCount), pointCount).IsOk();
    parent->appendElement(Xml::MaxPointError, PrecisionText(metadata));
    parent->appendElement(Xml::PointCount, hasCount ? std::to_string(pointCount) : "");
}

void AppendUnits(const ObXmlNodePtr& parent)
{
    parent->appendElement("Opxtav:distanceUnit", "meters");
    parent->appendElement("Opxtav:angularUnit", "radians");
}

// The size text and the accuracy are written twice, once inside the panorama and once under
// LODMeta, so a change to one place has to be made in the other as well.
void AppendPanorama(const ObXmlNodePtr& root, const CubemapMeta& meta)
{
    const ObXmlNodePtr panorama = root->appendElement(Xml::PanoramaMeta);
    panorama->appendElement(Xml::Version, FixedText(Xml::CurrentVersion));
    AppendUnits(panorama);
    const ObXmlNodePtr lod = panorama->appendElement(Xml::Lods)->appendElement(Xml::Lod);
    lod->appendElement(Xml::LodSize, Xml::LodSizeText);
    AppendAccuracy(lod, meta.setupMetadata);
    panorama->appendElement("Opxtav:hasPointData", meta.hasPointData ? "TRUE" : "FALSE");

    const ObXmlNodePtr view = root->appendElement("Opxtav:ViewDefaults");
    AppendUnits(view);
    // A quarter of pi, or 45 degrees, in the radians that AppendUnits has just declared.
    view->appendElement("Opxtav:fieldOfView", "0.785398");
    view->appendElement("Opxtav:azimuth", "0.0");
    view->appendElement("Opxtav:elevation", "0.0");

    const ObXmlNodePtr lodMeta = root->appendElement("Opxtav:LODMeta");
    lodMeta->appendElement("Opxtav:lodSize", Xml::LodSizeText);
    AppendAccuracy(lodMeta, meta.setupMetadata);
}

void AppendOwner(const ObXmlNodePtr& root, const CubemapMeta& meta)
{
    const ObXmlNodePtr owner = root->appendElement(Xml::OwnerInfo);
    for (const OwnerField& field : OwnerFields)
    {
        const auto text = meta.setupMetadata.GetOr<std::string>(PathOf(Key::OwnerInfo, field.key));
        // The fallback is a pointer to a member of the report and may be null. It is used only for
        // an empty text; without one the element stays empty.
        owner->appendElement(field.element, text.empty() && field.fallback ? meta.report.*field.fallback : text);
    }
}

void AppendNeighbours(const ObXmlNodePtr& root, std::span<const FolderSetup> setups, const FolderSetup& own)
{
    root->appendElement("Opxtav:SiteMap", "", {{"URL", ""}});
    root->appendElement("Opxtav:MaxVisibleNeighbors", "6");
    root->appendElement("Opxtav:ShowNeighborLabels", "YES");

    const ProjHier::Pose toOwnFrame = OpxVistrel::InvertPose(own.pose);
    // Turns an offset from the setup's own frame back into the project's axes. It has no position,
    // since the offset is already relative to the setup.
    const OpxVistrel::Matrix4 toProjectAxes = OpxVistrel::PoseToMatrix({{}, own.pose.Rotation});
    const ObXmlNodePtr list = root->appendElement("Opxtav:Neighbors");
    for (const FolderSetup& other : setups)
    {
        // Compares addresses, not names, so `own` must be an element of `setups` and not a copy.
        // Another setup of the same name is still listed.
        if (&other == &own)
            continue;
        // The two steps together give the difference of the positions. With this setup at (10, 0,
        // 0) and the other at (13, 4, 1) the offset is (3, 4, 1), which is written below as X 3, Y
        // 1 and Z -4.
        const Vector3 offset =
            OpxVistrel::TransformPoint(toProjectAxes, OpxVistrel::ComposePoses(toOwnFrame, other.pose).Position);
        // In the viewer, Y is up.
        list->appendElement("Opxtav:Neighbor", "",
                            {{"Name", other.name},
                             {"URL", "../" + other.folderName + '/' + FileName::Viewer},
                             {"X", FixedText(offset[0])},
                             {"Y", FixedText(offset[2])},
                             {"Z", FixedText(-offset[1])}});
    }
    root->appendElement("Opxtav:StationIconRadius", "8");
}

void AppendHdrAndInfrared(const ObXmlNodePtr& root, const CubemapMeta& meta)
{
    std::string matrix;
    // Without a stored matrix the identity is written, its nine values separated by single spaces.
    for (const double value : meta.hdrMetadata.GetOr(Key::Rwb, std::array<double, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}))
        matrix.append(matrix.empty() ? "" : " ").append(GeneralText(value));
    root->appendElement(Xml::HdrMeta)->appendElement(Xml::RwbMatrix, matrix);

    const ObXmlNodePtr infrared = root->appendElement(Xml::IrMeta);
    infrared->appendElement(Xml::TemperatureMin, FixedText(meta.irMetadata.GetOr<float>(Key::TemperatureMin)));
    infrared->appendElement(Xml::TemperatureMax, FixedText(meta.irMetadata.GetOr<float>(Key::TemperatureMax)));
}

/// How the viewer is to read the raw faces of a package's layer.
void AppendRawFormat(const ObXmlNodePtr& root, const CubemapMeta& meta, const std::string& layer)
{
    // These stand in for single properties that are missing. A layer with no properties at all
    // gets no section.
    static constexpr std::pair<const char*, int32_t> Defaults[] = {
        {"pixelFormat", 0}, {"bufferType", 4}, {"bitsPerPixel", 32}, {"width", 1024}, {"height", 1024}};

    const auto found = meta.layerProperties.find(layer);
    if (found == meta.layerProperties.end() || found->second.IsEmpty())
        return;
    const ObXmlNodePtr format = root->appendElement("Opxtav:" + layer + "Meta");
    for (const auto& [key, fallback] : Defaults)
        format->appendElement(std::string("Opxtav:") + key, std::to_string(found->second.GetOr(key, fallback)));
}

} // namespace

Status WriteCubemapMetaFile(const std::filesystem::path& path, const CubemapMeta& meta,
                            std::span<const FolderSetup> setups, size_t setupIndex)
{
    // `setupIndex` must be below the size of `setups`, as the access is not checked. The reference
    // matters, because AppendNeighbours recognises this setup by its address.
    const FolderSetup& setup = setups[setupIndex];
    const ObXmlDocumentPtr document = createObXmlDocument("Opxtav:CubeMap", "http://opxtools.example/Opxtav");
    const ObXmlNodePtr root = document->getRootNode();
    // Placed before the root element, where a stylesheet instruction belongs in an XML document.
    document->insertBeforeInDocument(
        document->createProcessingInstruction("xml-stylesheet", R"(type="text/xsl" href="CubeMap.xslt")"), root);

    root->appendElement(Xml::Uid, meta.uid);
    root->appendElement("Opxtav:Build", "2.3.0.0");
    root->appendElement("Opxtav:alphaChannel", "On");
    root->appendElement(Xml::IsBrevo, meta.layerProperties.empty() ? "false" : "true");
    AppendScanMeta(root, meta, setup);
    AppendCoordinateSystem(root, meta, setup);
    AppendPanorama(root, meta);
    AppendOwner(root, meta);
    AppendNeighbours(root, setups, setup);
    AppendHdrAndInfrared(root, meta);
    // Only these two layers get a section, whatever else `layerProperties` holds.
    AppendRawFormat(root, meta, Layer::Range);
    AppendRawFormat(root, meta, Layer::Validity);
    return WriteXmlFile(*document, path);
}

std::string FormatDateTime(uint64_t seconds)
{
    // Zero stands for a time that is not known, which is also what callers pass when the entry is
    // missing.
    if (seconds == 0)
        return UnknownText;

    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // The converted time is used only if the seconds fit into time_t. localtime_r fills the
    // caller's struct instead of a shared one, so calls on several threads do not disturb each
    // other. It gives null for a year that the struct cannot hold, and the text is then empty.
    if (!std::in_range<std::time_t>(seconds) || !localtime_r(&time, &local))
        return "";
    char text[64];
    // The string is made from the buffer and the length that strftime returns. A four-digit year
    // needs 20 characters of the 64.
    return {text, std::strftime(text, sizeof text, "%m/%d/%Y, %H:%M:%S", &local)};
}

} // namespace Tav::VistrelAdaptorUtils
