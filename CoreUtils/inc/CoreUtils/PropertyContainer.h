#pragma once

#include "CoreUtils/Array.h"
#include "CoreUtils/DataEntry.h"

#include <array>
#include <map>
#include <string>

namespace Tav {

/// A property tree: names, in bytewise order, mapped to typed values or nested trees. A name with '/' is a path.
///
/// The first `Set` of a name fixes its type; later writes and all reads convert losslessly or fail, and a failed
/// read leaves its output alone. Copies are deep. There is no lock: any number of threads may read, or one may write.
class PropertyContainer
{
    using Entries = std::map<std::string, DataEntry, std::less<>>;

public:
    class Iterator;

    /// The most levels, the top one included, that the binary and JSON forms may have.
    static constexpr int MaxDepth = 256;

    PropertyContainer() = default;
    PropertyContainer(const PropertyContainer&) = default;
    PropertyContainer(PropertyContainer&&) = default;
    PropertyContainer& operator=(PropertyContainer other) noexcept;

    /// Stores a value, creating the missing parents.
    IgnorableStatus Set(TextRef name, const TypeInfo& type, const void* value);
    IgnorableStatus Set(TextRef name, const String& text) { return Set(name, TypeInfo::Of<String>(), &text); }

    template <Scalar T>
    IgnorableStatus Set(TextRef name, T value)
    {
        return Set(name, TypeInfo::Of<T>(), &value);
    }

    template <Scalar T, size_t N>
    IgnorableStatus Set(TextRef name, const std::array<T, N>& values)
    {
        return Set(name, TypeInfo::Of<T>(uint8_t{N}), values.data());
    }

    /// Reads a value. With `ignoreMissing`, a missing entry is a success that writes nothing (but empties a
    /// std::string).
    IgnorableStatus Get(TextRef name, const TypeInfo& type, void* out, bool ignoreMissing = false) const;
    IgnorableStatus Get(TextRef name, std::string& out, bool ignoreMissing = false) const;

    template <Element T>
    IgnorableStatus Get(TextRef name, T& out, bool ignoreMissing = false) const
    {
        return Get(name, TypeInfo::Of<T>(), &out, ignoreMissing);
    }

    template <Scalar T, size_t N>
    IgnorableStatus Get(TextRef name, std::array<T, N>& out, bool ignoreMissing = false) const
    {
        return Get(name, TypeInfo::Of<T>(uint8_t{N}), out.data(), ignoreMissing);
    }

    /// The value, or `fallback` when it is missing or does not convert.
    template <class T>
    T GetOr(TextRef name, T fallback = {}) const
    {
        Get(name, fallback);
        return fallback;
    }

    IgnorableStatus SetPropertyContainer(TextRef name, PropertyContainer tree);
    IgnorableStatus GetPropertyContainer(TextRef name, PropertyContainer& out, bool ignoreMissing = false) const;

    /// The nested tree itself, without a copy; null when `name` is missing or a value.
    const PropertyContainer* FindPropertyContainer(TextRef name) const;

    /// Writes the entry `name` of `source` to the same name here.
    IgnorableStatus CopyFrom(TextRef name, const PropertyContainer& source);

    bool Has(TextRef name) const { return Resolve(name.View()) != nullptr; }
    void Remove(TextRef name);
    void Clear() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    uint64_t Size() const { return m_entries.size(); }

    /// Iteration covers the top level, and `Find` takes a plain name, not a path.
    Iterator Begin() const;
    Iterator End() const;
    Iterator Find(TextRef name) const;
    Iterator begin() const;
    Iterator end() const;

    /// Writes the binary form. Its fields have 16 bits: a tree with more than 65535 entries on one level, or with a
    /// longer name or value, fails. So does one that is too deep to be read back.
    Status Serialize(Array& out) const;

    /// Adds the entries of a binary form to this tree. What was read before a failure stays.
    Status Deserialize(const Array& in);

private:
    const DataEntry* Resolve(std::string_view path) const;
    DataEntry* ResolveOrCreate(std::string_view path);

    Entries m_entries;
};

/// A position in a tree's top level, and the reader of the entry there: `for (const auto& entry : tree)`.
class PropertyContainer::Iterator
{
public:
    Iterator() = default;

    bool operator==(const Iterator&) const = default;
    Iterator operator*() const { return *this; }

    Iterator& operator++()
    {
        ++m_at;
        return *this;
    }

    const char* GetName() const { return m_at->first.c_str(); }
    bool IsPropertyContainer() const { return GetTree() != nullptr; }
    Status GetTypeInfo(TypeInfo& out) const { return m_at->second.GetTypeInfo(out); }
    const void* GetData(uint64_t& byteLength) const { return m_at->second.GetData(byteLength); }
    IgnorableStatus Get(const TypeInfo& type, void* out) const { return m_at->second.Get(type, out); }

    template <Element T>
    IgnorableStatus Get(T& out) const
    {
        return Get(TypeInfo::Of<T>(), &out);
    }

    /// A copy of the nested tree.
    Status GetPropertyContainer(PropertyContainer& out) const { return m_at->second.Get(out); }

    /// The nested tree itself, or null for a value.
    Status GetPropertyContainerPtr(PropertyContainer*& out) const { return m_at->second.Get(out); }
    const PropertyContainer* GetTree() const { return m_at->second.GetTree(); }

private:
    friend class PropertyContainer;
    explicit Iterator(Entries::const_iterator at) : m_at(at) {}

    Entries::const_iterator m_at;
};

} // namespace Tav
