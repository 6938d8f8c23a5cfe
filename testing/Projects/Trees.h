#pragma once

#include <CoreUtils/PropertyContainerJson.h>

#include <functional>
#include <sstream>

namespace Testing {

/// A name or path, with a value or a nested tree.
struct TreeEntry
{
    template <class T>
    TreeEntry(const char* name, T value) : addTo([=](Tav::PropertyContainer& tree) { tree.Set(name, value); })
    {}

    TreeEntry(const char* name, const Tav::PropertyContainer& nested)
        : addTo([=](Tav::PropertyContainer& tree) { tree.SetPropertyContainer(name, nested); })
    {}

    std::function<void(Tav::PropertyContainer&)> addTo;
};

/// A property tree written out in place: `Tree({{"Id", 7}, {"Owner/Name", "Ann"}})`.
inline Tav::PropertyContainer Tree(std::initializer_list<TreeEntry> entries)
{
    Tav::PropertyContainer tree;
    for (const TreeEntry& entry : entries)
        entry.addTo(tree);
    return tree;
}

/// For comparing trees with a readable difference.
inline std::string Json(const Tav::PropertyContainer& tree)
{
    std::ostringstream text;
    Tav::WritePropertyContainerJson(tree, text, 0, false);
    return text.str();
}

} // namespace Testing
