#pragma once

#include "CoreUtils/Status.h"
#include "CoreUtils/TypeInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace Tav {

class PropertyContainer;

/// One entry of a property tree: a typed value or a nested tree. The first `Set` decides which, and a value's type,
/// for good; later writes and all reads convert.
///
/// A value of kind str is one `String`, whatever its dimensions; any other is a block of the type's byte size.
class DataEntry
{
public:
    DataEntry();
    DataEntry(const DataEntry& other);
    ~DataEntry();

    /// Writes the other's value or tree into this entry, as `Set` would.
    Status Assign(const DataEntry& other);
    DataEntry& operator=(const DataEntry& other);

    Status Set(const TypeInfo& type, const void* value);
    Status Set(PropertyContainer tree);
    Status Get(const TypeInfo& type, void* out) const;
    Status Get(PropertyContainer& out) const;
    Status Get(PropertyContainer*& out) const;
    Status GetTypeInfo(TypeInfo& out) const;

    /// The nested tree, or null.
    PropertyContainer* GetTree() const { return m_tree.get(); }

    /// The stored bytes (a text with its NUL), or null for a nested tree.
    const void* GetData(uint64_t& byteLength) const;

    /// Converts a value between types, or fails and leaves `dst` alone if it would not arrive exactly. Only f64 to f32
    /// rounds. Numbers become texts like "[3,1]1 2 3", and a text becomes numbers only if it is exactly what they would
    /// be written as, with or without the prefix. Throws the status of `SplitString`.
    static Status CopyDataWithCasting(const TypeInfo& srcType, const void* src, const TypeInfo& dstType, void* dst);

private:
    const void* GetValue() const;

    TypeInfo m_type;
    String m_text;
    std::vector<std::byte> m_block;
    std::unique_ptr<PropertyContainer> m_tree;
};

/// Splits "[3,1]1 2 3" after its dimensions; `dims` is empty when there are none. Throws a `Status` when the closing
/// bracket is missing.
void SplitString(const String& text, std::string& dims, std::string& rest);

} // namespace Tav
