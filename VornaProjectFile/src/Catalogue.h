#pragma once

#include "Bytes.h"

#include <CoreUtils/PropertyContainer.h>

#include <map>
#include <set>

namespace Tav::OpxFile {

/// One object of a project.
struct Object
{
    PropertyContainer Props;

    /// Small runs of bytes, such as a thumbnail. Anything large is a resource.
    std::map<std::string, Bytes> Blobs;

    /// Ids of other objects, for lists that may outgrow a property tree.
    std::set<uint64_t> References;

    /// For objects that requests find by name; otherwise empty.
    std::string Name;
};

/// The objects of a project, by kind and id. Any text will do as a kind. There is no lock.
class Catalogue
{
public:
    using Objects = std::map<uint64_t, Object>;

    /// Ids are unique across the kinds, and never used again.
    uint64_t NewId() { return m_nextId++; }

    /// Adds or replaces an object. Fails for one that would not come back from a file, and then so does `Encode`.
    Status Put(const char* kind, uint64_t id, Object object);
    void Remove(const char* kind, uint64_t id);

    /// The object must exist.
    void AddReference(const char* kind, uint64_t id, uint64_t target);

    /// These fail with a message that names the kind and what was asked for.
    Status Get(const char* kind, uint64_t id, const Object*& object) const;
    Status Require(const char* kind, uint64_t id) const;
    Status GetIdByName(const char* kind, const std::string& name, uint64_t& id) const;

    /// In the order of their creation.
    const Objects& All(const char* kind) const;

    /// The project, its workspace or its terrestrial, of which a project has exactly one each.
    const Objects::value_type& Only(const char* kind) const { return *All(kind).begin(); }

    Status Encode(ByteWriter& out) const;
    Status Decode(ByteReader& in);

private:
    void Insert(const std::string& kind, uint64_t id, Object object);

    std::map<std::string, Objects, std::less<>> m_kinds;
    std::map<std::pair<std::string, std::string>, uint64_t> m_idsByKindAndName;
    const Objects m_none{};
    Status m_loss;

    // Replies list objects in the text order of their ids. Between ids of one length, that is the order of creation.
    uint64_t m_nextId = 1'000'001;
};

} // namespace Tav::OpxFile
