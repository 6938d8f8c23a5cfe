#include "CoreUtils/PropertyContainer.h"

namespace Tav {

namespace {

/// A name as a message shows it.
std::string Shown(TextRef name)
{
    return name.IsNull() ? "(null)" : name.str();
}

} // namespace

PropertyContainer& PropertyContainer::operator=(PropertyContainer other) noexcept
{
    m_entries.swap(other.m_entries);
    return *this;
}

IgnorableStatus PropertyContainer::Set(TextRef name, const TypeInfo& type, const void* value)
{
    DataEntry* entry = type.IsValid() && value && !name.IsNull() ? ResolveOrCreate(name.View()) : nullptr;
    return entry ? entry->Set(type, value) : TAV_FAILURE("");
}

IgnorableStatus PropertyContainer::Get(TextRef name, const TypeInfo& type, void* out, bool ignoreMissing) const
{
    if (const DataEntry* entry = Resolve(name.View()))
        return entry->Get(type, out);
    return ignoreMissing ? TAV_SUCCESS() : TAV_FAILURE("Named data '" + Shown(name) + "' was not found.");
}

IgnorableStatus PropertyContainer::Get(TextRef name, std::string& out, bool ignoreMissing) const
{
    String text;
    TAV_TRY(Get(name, text, ignoreMissing));
    out = text.View();
    return TAV_SUCCESS();
}

IgnorableStatus PropertyContainer::SetPropertyContainer(TextRef name, PropertyContainer tree)
{
    DataEntry* entry = ResolveOrCreate(name.View());
    return entry ? entry->Set(std::move(tree)) : TAV_FAILURE("");
}

IgnorableStatus PropertyContainer::GetPropertyContainer(TextRef name, PropertyContainer& out, bool ignoreMissing) const
{
    if (const DataEntry* entry = Resolve(name.View()))
        return entry->Get(out);
    return ignoreMissing ? TAV_SUCCESS()
                         : TAV_FAILURE("Named property container \"" + Shown(name) + "\" was not found.");
}

const PropertyContainer* PropertyContainer::FindPropertyContainer(TextRef name) const
{
    const DataEntry* entry = Resolve(name.View());
    return entry ? entry->GetTree() : nullptr;
}

IgnorableStatus PropertyContainer::CopyFrom(TextRef name, const PropertyContainer& source)
{
    const DataEntry* from = source.Resolve(name.View());
    if (!from)
        return TAV_FAILURE("Source entry '" + Shown(name) + "' was not found.");
    DataEntry* to = ResolveOrCreate(name.View());
    if (!to)
        return TAV_FAILURE("Named target entry not found.");
    TAV_TRY(to->Assign(*from));
    return TAV_SUCCESS();
}

void PropertyContainer::Remove(TextRef name)
{
    std::string_view path = name.View();
    PropertyContainer* parent = this;
    if (const size_t slash = path.rfind('/'); slash != std::string_view::npos)
    {
        const DataEntry* entry = Resolve(path.substr(0, slash));
        parent = entry ? entry->GetTree() : nullptr;
        path.remove_prefix(slash + 1);
    }
    if (parent)
        parent->m_entries.erase(std::string(path));
}

PropertyContainer::Iterator PropertyContainer::Begin() const
{
    return Iterator(m_entries.begin());
}

PropertyContainer::Iterator PropertyContainer::End() const
{
    return Iterator(m_entries.end());
}

PropertyContainer::Iterator PropertyContainer::Find(TextRef name) const
{
    return Iterator(m_entries.find(name.View()));
}

PropertyContainer::Iterator PropertyContainer::begin() const
{
    return Begin();
}

PropertyContainer::Iterator PropertyContainer::end() const
{
    return End();
}

const DataEntry* PropertyContainer::Resolve(std::string_view path) const
{
    for (const PropertyContainer* tree = this; tree;)
    {
        const size_t slash = path.find('/');
        const auto found = tree->m_entries.find(path.substr(0, slash));
        if (found == tree->m_entries.end())
            break;
        if (slash == std::string_view::npos)
            return &found->second;
        tree = found->second.GetTree();
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

DataEntry* PropertyContainer::ResolveOrCreate(std::string_view path)
{
    PropertyContainer* tree = this;
    for (size_t slash; (slash = path.find('/')) != std::string_view::npos; path.remove_prefix(slash + 1))
    {
        const auto [parent, isNew] = tree->m_entries.try_emplace(std::string(path.substr(0, slash)));
        if (isNew)
            parent->second.Set(PropertyContainer()).IgnoreFailure();
        tree = parent->second.GetTree();
        if (!tree)
            return nullptr;
    }
    // The empty name comes into being only as a parent.
    if (path.empty() && !tree->m_entries.contains(path))
        return nullptr;
    return &tree->m_entries[std::string(path)];
}

} // namespace Tav
