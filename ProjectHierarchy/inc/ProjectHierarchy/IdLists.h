#pragma once

#include <CoreUtils/PropertyContainer.h>

#include <set>
#include <string>
#include <vector>

namespace Tav::ProjHier {

/// The name of the entry that holds an object in a list: its id in decimal.
std::string IdToKey(uint64_t id);

/// The number that a name begins with, after blanks and a sign; 0 when there is none.
uint64_t KeyToId(const char* key);

/// An entry's nested tree, or an empty one when the entry is a value or missing.
const PropertyContainer& NestedTree(const PropertyContainer::Iterator& entry);
const PropertyContainer& NestedTree(const PropertyContainer& tree, const char* name);

/// An ordered id list has an entry per id, whose value is the id's position.
PropertyContainer WriteOrderedIds(const std::vector<uint64_t>& ids);

/// Resizes `ids` to the number of entries and stores each id but 0 at its position, if there is such a position.
void ReadOrderedIds(const PropertyContainer& list, std::vector<uint64_t>& ids);

/// In an id set the values are the ids, and the names mean nothing.
std::set<uint64_t> ReadIdSet(const PropertyContainer& set);

} // namespace Tav::ProjHier
