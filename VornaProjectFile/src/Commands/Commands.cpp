/*
 * Holds the steps that command handlers share: checking ids, creating and listing objects, and
 * moving small blobs between call arrays and the catalogue.
 */
#include "Commands.h"

namespace Tav::OpxFile {

Status Call::RequireUnlessZero(const char* kind, const char* idKey) const
{
    // An id of 0 stands for no object, so it passes without a lookup.
    return Id(idKey) == 0 ? TAV_SUCCESS() : Require(kind, idKey);
}

Status Call::Create(const char* kind, const char* idKey, Object object) const
{
    const uint64_t id = Objects.NewId();
    // The id goes into the properties before Put takes the object, so listings show it. The reply
    // gets it only once the object is stored.
    TAV_TRY(object.Props.Set(idKey, id));
    TAV_TRY(Objects.Put(kind, id, std::move(object)));
    return Reply.Set(idKey, id);
}

void Call::List(uint64_t id, const Object& object) const
{
    Reply.SetPropertyContainer(ProjHier::IdToKey(id), object.Props);
}

Status Call::ListAll(const char* kind) const
{
    for (const auto& [id, object] : Objects.All(kind))
        List(id, object);
    return TAV_SUCCESS();
}

Status Call::KeepBlob(const char* arrayName, Object& object, const char* blobName) const
{
    Array array;
    // An absent array is no error: the object simply gets no blob.
    if (!Arrays.Get(arrayName, array).IsOk())
        return TAV_SUCCESS();
    const ByteSpan bytes = array.Span<uint8_t>();
    // An empty span from an array that is not empty means its elements are not bytes.
    if (bytes.empty() && !array.IsEmpty())
        return TAV_FAILURE(std::string("The array '") + arrayName + "' does not hold bytes.");
    object.Blobs[blobName].assign(bytes.begin(), bytes.end());
    return TAV_SUCCESS();
}

void Call::ReplyBlob(const Object& object, const char* blobName, const std::string& arrayName) const
{
    if (const auto blob = object.Blobs.find(blobName); blob != object.Blobs.end())
        ReplyArrays.Add(arrayName, Array::CopyOf(blob->second.data(), blob->second.size()));
}

PropertyContainer Pick(const PropertyContainer& props, std::initializer_list<const char*> keys)
{
    PropertyContainer picked;
    for (const char* key : keys)
        picked.CopyFrom(key, props);
    return picked;
}

} // namespace Tav::OpxFile
