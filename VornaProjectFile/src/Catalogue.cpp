/*
 * Keeps a project's objects in maps by kind and id, with a second index from kind and name to id,
 * and turns them into bytes and back. Put and Decode both store through Insert, and Remove clears
 * both maps, so that the two stay in step. Encode and Decode must agree on the order of fields, in
 * which a count precedes each list.
 */
#include "Catalogue.h"

#include "Failures.h"

#include <ProjectHierarchy/Vocabulary.h>

namespace Tav::OpxFile {
namespace {

namespace ObjType = ProjHier::ObjType;

// Makes the round trip through a throwaway container, so that properties which serialize but do
// not deserialize are refused now and not when the file is opened.
Status CheckStorable(const PropertyContainer& props)
{
    Array form;
    TAV_TRY(props.Serialize(form));
    return PropertyContainer().Deserialize(form);
}

// DecodeObject reads these fields in the same order, so a change here needs the same change there.
Status EncodeObject(const Object& object, ByteWriter& out)
{
    Array form;
    TAV_TRY(object.Props.Serialize(form));
    out.WriteRun(object.Name);
    out.WriteRun(form.Span<uint8_t>());
    out.Write<uint64_t>(object.Blobs.size());
    for (const auto& [name, bytes] : object.Blobs)
    {
        out.WriteRun(name);
        out.WriteRun(bytes);
    }
    out.Write<uint64_t>(object.References.size());
    for (const uint64_t target : object.References)
        out.Write(target);
    return TAV_SUCCESS();
}

bool DecodeObject(ByteReader& in, Object& object)
{
    object.Name = in.ReadText();
    const ByteSpan form = in.ReadRun();
    // A damaged count may be huge, but the loop ends at the first read that finds no bytes.
    for (auto left = in.Read<uint64_t>(); left > 0 && in.IsOk(); --left)
    {
        Bytes& blob = object.Blobs[in.ReadText()];
        const ByteSpan bytes = in.ReadRun();
        blob.assign(bytes.begin(), bytes.end());
    }
    for (auto left = in.Read<uint64_t>(); left > 0 && in.IsOk(); --left)
        object.References.insert(in.Read<uint64_t>());
    // The reader is asked first, so properties are not parsed from an object that was cut short.
    return in.IsOk() && object.Props.Deserialize(Array::CopyOf(form.data(), form.size())).IsOk();
}

} // namespace

Status Catalogue::Put(const char* kind, uint64_t id, Object object)
{
    // The failure is kept in m_loss, which a later success does not clear. An object already
    // stored under this id stays.
    if (const Status storable = CheckStorable(object.Props); !storable.IsOk())
        return m_loss = TAV_FAILURE(std::string("Could not store the ") + kind + ": " + storable.GetMessage());
    // Insert does not overwrite, so the old object has to go first, and with it the old name,
    // which would otherwise still lead to this id.
    Remove(kind, id);
    Insert(kind, id, std::move(object));
    return TAV_SUCCESS();
}

void Catalogue::Insert(const std::string& kind, uint64_t id, Object object)
{
    // The name is indexed before the object is moved away. Unnamed objects stay out of the index,
    // so a search for the empty name fails.
    if (!object.Name.empty())
        m_idsByKindAndName.try_emplace({kind, object.Name}, id);
    m_kinds[kind].try_emplace(id, std::move(object));
}

void Catalogue::Remove(const char* kind, uint64_t id)
{
    // The extracted node keeps the object alive until its name has been taken out of the index.
    if (const auto removed = m_kinds[kind].extract(id))
        m_idsByKindAndName.erase({kind, removed.mapped().Name});
}

void Catalogue::AddReference(const char* kind, uint64_t id, uint64_t target)
{
    // Throws std::out_of_range if the object does not exist. Adding the same target twice has no
    // further effect.
    m_kinds.at(kind).at(id).References.insert(target);
}

Status Catalogue::Get(const char* kind, uint64_t id, const Object*& object) const
{
    const Objects& objects = All(kind);
    const auto found = objects.find(id);
    if (found == objects.end())
        return TAV_FAILURE(std::string("The project has no ") + kind + " with the id " + std::to_string(id) + '.');
    // The pointer holds until this object is removed or replaced; other insertions do not move it.
    object = &found->second;
    return TAV_SUCCESS();
}

Status Catalogue::Require(const char* kind, uint64_t id) const
{
    const Object* object = nullptr;
    return Get(kind, id, object);
}

Status Catalogue::GetIdByName(const char* kind, const std::string& name, uint64_t& id) const
{
    const auto found = m_idsByKindAndName.find({kind, name});
    if (found == m_idsByKindAndName.end())
        return TAV_FAILURE(std::string("The project has no ") + kind + " named '" + name + "'.");
    id = found->second;
    return TAV_SUCCESS();
}

const Catalogue::Objects& Catalogue::All(const char* kind) const
{
    const auto found = m_kinds.find(kind);
    // An unknown kind gives the shared empty map, so callers can loop without a check.
    return found == m_kinds.end() ? m_none : found->second;
}

Status Catalogue::Encode(ByteWriter& out) const
{
    TAV_TRY(m_loss);
    out.Write<uint64_t>(m_kinds.size());
    for (const auto& [kind, objects] : m_kinds)
    {
        out.WriteRun(kind);
        out.Write<uint64_t>(objects.size());
        for (const auto& [id, object] : objects)
        {
            out.Write(id);
            TAV_TRY(EncodeObject(object, out));
        }
    }
    return TAV_SUCCESS();
}

Status Catalogue::Decode(ByteReader& in)
{
    for (auto kindsLeft = in.Read<uint64_t>(); kindsLeft > 0 && in.IsOk(); --kindsLeft)
    {
        // The limit keeps a crafted file from having one long text copied for each of its objects.
        constexpr size_t LongestKind = 64;
        const std::string kind = in.ReadText();
        if (kind.size() > LongestKind || m_kinds.contains(kind))
            return TAV_DAMAGED("a kind of object in its catalogue is malformed.");

        // Ids must rise strictly from above 0, which rules out zero and duplicates. The inner loop
        // needs no IsOk: a spent reader gives the id 0, which is refused.
        uint64_t previous = 0;
        for (auto left = in.Read<uint64_t>(); left > 0; --left)
        {
            const auto id = in.Read<uint64_t>();
            Object object;
            if (id <= previous || !DecodeObject(in, object))
                return TAV_DAMAGED("an object in its catalogue is malformed.");
            Insert(kind, id, std::move(object));
            previous = id;
        }
    }
    // Only dereferences the first object of a kind unchecked, and relies on this count.
    for (const char* kind : {ObjType::Project, ObjType::Workspace, ObjType::Terrestrial})
    {
        if (All(kind).size() != 1)
            return TAV_DAMAGED(std::string("its catalogue does not hold exactly one ") + kind + '.');
    }
    return TAV_SUCCESS();
}

} // namespace Tav::OpxFile
