/*
 * Reads a package's JSON metadata into setups and the properties of their layers, and the
 * sitemap's projection and size into members. `ReadMetadata` brings both shapes of document to one
 * list of setups and sends each through `ReadSetupMetadataObj`, which gathers layers, matrices and
 * tags. What concerns the whole job, such as its type and whether it has geotags, goes into
 * members that all setups share. Callers must expect both a failed `Status` and a Poco exception.
 */
#include "AdaptorImpl.h"
#include "OpxVistrelAdaptor/Folder/JsonDocument.h"

#include <InternalUtils/TextUtils.h>

#include <Poco/JSON/Object.h>

#include <fstream>

// Metadata of the wrong shape is left to Poco, which throws: on a value that does not convert or is missing, and on
// the use of the null pointer that it gives for a missing object or array.

namespace Tav::Brevo480Vistrel {

namespace {

using VistrelAdaptorUtils::ParseJsonDocument;
using JsonArray = Poco::JSON::Array;
using JsonObject = Poco::JSON::Object;

/// Tags of this type do not by themselves make a package one with geotags.
constexpr int32_t NonGeotagType = 6;

// A missing key leaves `value` as it was, so the caller's default stands.
template <class T>
void ReadIfPresent(const JsonObject& object, const std::string& key, T& value)
{
    if (object.has(key))
        value = object.getValue<T>(key);
}

/// For a key that the conversion has no use for, but that a sound package gets right.
template <class T>
void CheckIfPresent(const JsonObject& object, const std::string& key)
{
    T unused{};
    ReadIfPresent(object, key, unused);
}

/// False when the row of numbers has the wrong length.
template <class MatrixType>
bool ReadRow(const JsonArray& rows, unsigned row, MatrixType& matrix)
{
    const JsonArray::Ptr numbers = rows.get(row).extract<JsonArray::Ptr>();
    // Checked before anything is written, so a row of the wrong length leaves the matrix
    // untouched. That `row` lies within the matrix is up to the caller.
    if (numbers->size() != MatrixType::ColsAtCompileTime)
        return false;
    for (unsigned column = 0; column < numbers->size(); ++column)
        matrix(row, column) = numbers->getElement<double>(column);
    return true;
}

TagInfo ReadTag(const JsonObject& object)
{
    TagInfo tag;
    tag.id = object.getValue<std::string>("id");
    tag.name = object.getValue<std::string>("name");
    tag.tagType = object.getValue<int32_t>("tagType");
    tag.mimeType = object.getValue<std::string>("mimeType");
    tag.hasPosition = object.getValue<bool>("hasPosition");
    tag.filename = object.getValue<std::string>("filename");
    tag.description = object.getValue<std::string>("description");
    // The fields above must all be there, but a position is asked for only when the tag claims
    // one; numbers after the third are ignored.
    if (tag.hasPosition)
        for (unsigned axis = 0; axis < 3; ++axis)
            tag.position[axis] = object.getArray("position")->getElement<double>(axis);
    return tag;
}

std::vector<TagInfo> ReadTags(const JsonArray& array)
{
    std::vector<TagInfo> tags;
    for (const Poco::Dynamic::Var& element : array)
    {
        const JsonObject& object = *element.extract<JsonObject::Ptr>();
        bool deleted = false;
        ReadIfPresent(object, "deleted", deleted);
        // Decided before the other fields are read, so a deleted tag may lack them without failing
        // the package.
        if (!deleted)
            tags.push_back(ReadTag(object));
    }
    return tags;
}

} // namespace

Status Brevo480VistrelAdaptor::Impl::ReadMetadata(const Path& path, SetupMetadataMap& setups, SetupLayersMap& layers)
{
    if (!sourceFolder.Has(path))
        return TAV_FAILURE("Metadata file " + path.string() + " not found.");
    std::ifstream file(path, std::ios::binary);
    if (!file.good())
        return TAV_FAILURE("Failed to open metadata file");

    Poco::Dynamic::Var document;
    // Only parse errors turn into a failure here; exceptions from the reading further down go on
    // to the caller.
    try
    {
        document = ParseJsonDocument(file);
    }
    catch (const Poco::Exception& error)
    {
        return TAV_FAILURE("Failed to parse json in metadata.json. " + error.message());
    }
    if (document.isEmpty())
        return TAV_FAILURE("Empty file stream");

    const JsonObject& root = *document.extract<JsonObject::Ptr>();
    JsonArray setupObjects;
    if (root.has("cubefaces"))
    {
        // The document is itself a setup, and becomes the one element of the list so that the loop
        // below serves both shapes. Its job type comes from its own "job" object, in
        // `ReadSetupMetadataObj`.
        setupObjects.add(document);
    }
    else
    {
        const JsonObject::Ptr job = root.getObject("job");
        ReadIfPresent(*job, "name", jobName);
        jobType = job->getValue<uint32_t>("type");
        setupObjects = *root.getArray("setups");
    }

    for (const Poco::Dynamic::Var& element : setupObjects)
    {
        SetupMetadata setup;
        LayerPropertiesMap setupLayers;
        TAV_TRY(ReadSetupMetadataObj(*element.extract<JsonObject::Ptr>(), setup, setupLayers));
        // `try_emplace` leaves an existing entry alone, so the first of several setups with one id
        // is kept. A setup that fails ends the reading, with those before it already in the maps.
        layers.try_emplace(setup.id, std::move(setupLayers));
        setups.try_emplace(setup.id, setup);
    }
    return TAV_SUCCESS();
}

Status Brevo480VistrelAdaptor::Impl::ReadSetupMetadataObj(const JsonObject& object, SetupMetadata& setup,
                                                          LayerPropertiesMap& layers)
{
    ReadIfPresent(object, "id", setup.id);
    CheckIfPresent<std::string>(object, "remoteId");
    CheckIfPresent<std::string>(object, "visSourceSetup");
    ReadIfPresent(object, "createdTime", setup.createdTime);
    ReadIfPresent(object, "scannerSerialNumber", setup.scannerSerialNumber);
    ReadIfPresent(object, "lastModifiedTime", setup.lastModifiedTime);
    CheckIfPresent<bool>(object, "modified");
    CheckIfPresent<uint64_t>(object, "deviceModificationTime");

    const JsonObject::Ptr cubefaces = object.getObject("cubefaces");
    // A layer that is absent or null is just left out: the failure of `ReadCubeFaceObject` serves
    // as a "no" here, and its message is dropped.
    for (const std::string_view layer : PackageLayer::All)
        if (PropertyContainer properties; ReadCubeFaceObject(*cubefaces, std::string(layer), properties).IsOk())
            layers.emplace(layer, std::move(properties));

    CheckIfPresent<bool>(object, "deleted");
    ReadIfPresent(object, "name", setup.name);
    // Needs the id read above: a setup with id "a7" and no name is called "a7", and one with
    // neither gets a generated UUID.
    if (setup.name.empty())
        setup.name = setup.id.empty() ? InternalUtils::GenerateUuidString() : setup.id;

    if (object.has("mapPosition"))
        TAV_TRY(ReadMatrixFromJsonArray(object.getArray("mapPosition").get(), setup.mapPosition));
    ReadIfPresent(object, "description", setup.description);
    if (object.has("tiltMatrix"))
        TAV_TRY(ReadMatrixFromJsonArray(object.getArray("tiltMatrix").get(), setup.tiltMatrix));

    if (object.has("tags"))
        setup.tags = ReadTags(*object.getArray("tags"));
    // The flag is set here but not cleared, so one tag of another type in any setup marks the
    // whole package: types 6 and 2 set it, 6 alone does not.
    for (const TagInfo& tag : setup.tags)
        hasGeotags |= tag.tagType != NonGeotagType;

    // A setup's own job replaces the type taken from the document's root; with several such setups
    // the last one read stands.
    if (const JsonObject::Ptr job = object.getObject("job"))
        jobType = job->getValue<uint32_t>("type");
    return TAV_SUCCESS();
}

Status Brevo480VistrelAdaptor::Impl::ReadCubeFaceObject(const JsonObject& cubefaces, const std::string& layer,
                                                        PropertyContainer& properties)
{
    if (!cubefaces.has(layer))
        return TAV_FAILURE("");
    const JsonObject::Ptr object = cubefaces.getObject(layer);
    if (!object)
        return TAV_FAILURE("Null cubeface");

    // An object with none of these keys gives empty properties, and `ProcessSetupLayers` then
    // passes over the layer as if it were not there.
    for (const char* key : {"pixelFormat", "bufferType", "bitsPerPixel", "width", "height"})
        if (object->has(key))
            properties.Set(key, object->getValue<int32_t>(key));
    return TAV_SUCCESS();
}

Status Brevo480VistrelAdaptor::Impl::ReadMatrixFromJsonArray(const JsonArray* rows, Eigen::Matrix4d& matrix)
{
    if (!rows)
        return TAV_FAILURE("Invalid array");
    // From here on a failure leaves `matrix` changed: when the third row is too short, the first
    // two are already filled in and the rest is identity.
    matrix.setIdentity();
    for (unsigned row = 0; row < matrix.rows(); ++row)
        if (rows->size() != 4 || !ReadRow(*rows, row, matrix))
            return TAV_FAILURE("Wrong array size");
    return TAV_SUCCESS();
}

Status Brevo480VistrelAdaptor::Impl::ReadSitemapProjection(const Path& path)
{
    if (!sourceFolder.Has(path))
        return TAV_FAILURE("Sitemap projection file " + path.string() + " not found.");
    std::ifstream file(path, std::ios::binary);
    // A parse error goes to the caller as an exception here, unlike in `ReadMetadata`.
    const Poco::Dynamic::Var document = ParseJsonDocument(file);
    if (document.isEmpty())
        return TAV_FAILURE("Empty file stream");

    const JsonObject& root = *document.extract<JsonObject::Ptr>();
    if (root.has("projection_matrix"))
    {
        const JsonArray::Ptr rows = root.getArray("projection_matrix");
        // Rows beyond the matrix are ignored, and with fewer rows the remaining ones keep their
        // former values.
        for (unsigned row = 0; row < rows->size() && row < sitemapProjection.rows(); ++row)
            if (!ReadRow(*rows, row, sitemapProjection))
                return TAV_FAILURE("Wrong array size");
    }
    if (root.has("size"))
    {
        const JsonArray::Ptr size = root.getArray("size");
        sitemapWidth = size->getElement<uint32_t>(0);
        sitemapHeight = size->getElement<uint32_t>(1);
    }
    return TAV_SUCCESS();
}

} // namespace Tav::Brevo480Vistrel
