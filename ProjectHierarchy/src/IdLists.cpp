/*
 * Converts ids to and from property containers, and gives nested trees as references that are
 * never null. An ordered list keeps each id as an entry's name and its position as the value,
 * while a set keeps the ids as values and ignores the names.
 */
#include "ProjectHierarchy/IdLists.h"

#include <cstdlib>

namespace Tav::ProjHier {
namespace {

const PropertyContainer& OrEmpty(const PropertyContainer* tree)
{
    // Never destroyed: a job may still be reading it while the process exits.
    static const PropertyContainer& empty = *new PropertyContainer;
    return tree ? *tree : empty;
}

} // namespace

std::string IdToKey(uint64_t id)
{
    return std::to_string(id);
}

// Reads leading digits only: "12a" gives 12, and text without a number gives 0, which
// ReadOrderedIds skips.
uint64_t KeyToId(const char* key)
{
    return std::strtoull(key, nullptr, 10);
}

const PropertyContainer& NestedTree(const PropertyContainer::Iterator& entry)
{
    return OrEmpty(entry.GetTree());
}

const PropertyContainer& NestedTree(const PropertyContainer& tree, const char* name)
{
    return OrEmpty(tree.FindPropertyContainer(name));
}

// The ids 7 and 3 become the entries "7" = 0 and "3" = 1.
PropertyContainer WriteOrderedIds(const std::vector<uint64_t>& ids)
{
    PropertyContainer list;
    for (uint64_t position = 0; position < ids.size(); ++position)
        list.Set(IdToKey(ids[position]), position);
    return list;
}

// The stored positions decide the order, not the order of the entries. A position past the end is
// dropped, such as 2 in a list of two.
void ReadOrderedIds(const PropertyContainer& list, std::vector<uint64_t>& ids)
{
    ids.resize(list.Size());
    for (const auto& entry : list)
    {
        uint64_t position = 0;
        entry.Get(position);
        if (const uint64_t id = KeyToId(entry.GetName()); id != 0 && position < ids.size())
            ids[position] = id;
    }
}

std::set<uint64_t> ReadIdSet(const PropertyContainer& set)
{
    std::set<uint64_t> ids;
    for (const auto& entry : set)
    {
        if (uint64_t id = 0; entry.Get(id).IsOk())
            ids.insert(id);
    }
    return ids;
}

} // namespace Tav::ProjHier
