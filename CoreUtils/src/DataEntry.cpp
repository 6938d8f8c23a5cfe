#include "CoreUtils/DataEntry.h"

#include "CoreUtils/PropertyContainer.h"

#include <cstring>

namespace Tav {

namespace {

constexpr const char* NoTreeMessage = "Either the data entry is not a property container or the data pointer is null";

/// Copies a value between equal types, and converts it between different ones.
Status Transfer(const char* operation, const TypeInfo& srcType, const void* src, const TypeInfo& dstType, void* dst)
{
    try
    {
        if (srcType != dstType)
            return DataEntry::CopyDataWithCasting(srcType, src, dstType, dst);
    }
    catch (const Status& malformedText)
    {
        return malformedText;
    }

    if (srcType.GetKind() == Kind::Str)
        *static_cast<String*>(dst) = *static_cast<const String*>(src);
    else
        std::memmove(dst, src, srcType.GetByteSize());
    return TAV_SUCCESS_IN(operation);
}

} // namespace

DataEntry::DataEntry() = default;
DataEntry::~DataEntry() = default;

DataEntry::DataEntry(const DataEntry& other)
    : m_type(other.m_type), m_text(other.m_text), m_block(other.m_block),
      m_tree(other.m_tree ? std::make_unique<PropertyContainer>(*other.m_tree) : nullptr)
{}

Status DataEntry::Assign(const DataEntry& other)
{
    if (this == &other)
        return TAV_SUCCESS();
    return other.m_tree ? Set(*other.m_tree) : Set(other.m_type, other.GetValue());
}

DataEntry& DataEntry::operator=(const DataEntry& other)
{
    Assign(other).IgnoreFailure();
    return *this;
}

Status DataEntry::Set(const TypeInfo& type, const void* value)
{
    if (m_tree || !type.IsValid() || !value)
        return TAV_FAILURE("");
    if (!m_type.IsValid())
    {
        m_block.resize(type.GetKind() == Kind::Str ? 0 : type.GetByteSize());
        m_type = type;
    }
    return Transfer("Tav::DataEntry::Set", type, value, m_type, const_cast<void*>(GetValue()));
}

Status DataEntry::Set(PropertyContainer tree)
{
    if (m_type.IsValid())
        return TAV_FAILURE("");
    if (!m_tree)
        m_tree = std::make_unique<PropertyContainer>();
    *m_tree = std::move(tree);
    return TAV_SUCCESS();
}

Status DataEntry::Get(const TypeInfo& type, void* out) const
{
    if (!m_type.IsValid() || !out)
        return TAV_FAILURE(
            "Either the data entry is a property container. Or source or destination data pointer is null.");
    return Transfer("Tav::DataEntry::Get", m_type, GetValue(), type, out);
}

Status DataEntry::Get(PropertyContainer& out) const
{
    // `out` may be the tree that holds this entry, so nothing is read after the assignment.
    const bool isTree = m_tree != nullptr;
    out = isTree ? *m_tree : PropertyContainer();
    return isTree ? TAV_SUCCESS() : TAV_FAILURE(NoTreeMessage);
}

Status DataEntry::Get(PropertyContainer*& out) const
{
    out = m_tree.get();
    return out ? TAV_SUCCESS() : TAV_FAILURE(NoTreeMessage);
}

Status DataEntry::GetTypeInfo(TypeInfo& out) const
{
    out = m_type;
    return m_tree ? TAV_FAILURE("Data Entry is a property container.") : TAV_SUCCESS();
}

const void* DataEntry::GetData(uint64_t& byteLength) const
{
    if (m_tree)
        return nullptr;
    if (m_type.GetKind() == Kind::Str)
    {
        byteLength = m_text.Length() + 1;
        return m_text.c_str();
    }
    byteLength = m_block.size();
    return m_block.data();
}

const void* DataEntry::GetValue() const
{
    return m_type.GetKind() == Kind::Str ? static_cast<const void*>(&m_text) : m_block.data();
}

} // namespace Tav
