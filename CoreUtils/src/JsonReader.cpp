#include "CoreUtils/PropertyContainerJson.h"
#include "JsonNodes.h"

#include <algorithm>
#include <sstream>
#include <strings.h>

namespace Tav {

namespace {

/// The most rows, and the widest row, of an array that becomes one typed value.
constexpr size_t MaxArrayDim = 254;

/// Every '/' in a key adds a level that the brackets do not show.
bool FitsDepth(const JsonNode& node, ptrdiff_t level)
{
    return level <= PropertyContainer::MaxDepth && std::all_of(node.begin(), node.end(), [&](const auto& member) {
               const auto& [key, child] = member;
               return FitsDepth(child, level + std::ranges::count(key, '/') + (child.empty() ? 0 : 1));
           });
}

std::optional<bool> ReadBool(const std::string& text)
{
    const bool isTrue = strcasecmp(text.c_str(), "true") == 0;
    return isTrue || strcasecmp(text.c_str(), "false") == 0 ? std::optional(isTrue) : std::nullopt;
}

/// The number, if the text holds nothing else but white space.
template <class T>
std::optional<T> ReadNumber(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value{};
    char more = 0;
    return in >> value && !(in >> more) ? std::optional(value) : std::nullopt;
}

void StorePlain(const JsonNode& node, PropertyContainer& tree)
{
    for (const auto& [key, child] : node)
    {
        if (!child.empty())
        {
            PropertyContainer nested;
            StorePlain(child, nested);
            tree.SetPropertyContainer(key, std::move(nested));
        }
        else if (const auto flag = ReadBool(child.data()))
            tree.Set(key, *flag);
        else if (!child.data().empty())
            tree.Set(key, child.data());
    }
}

void StoreLeaf(const std::string& name, const std::string& text, PropertyContainer& tree)
{
    if (const auto integer = ReadNumber<int32_t>(text))
        tree.Set(name, *integer);
    else if (const auto real = ReadNumber<double>(text))
        tree.Set(name, *real);
    else
    {
        // An entry that was there already keeps its type, and may have refused the text.
        tree.Set(name, text);
        if (const auto flag = ReadBool(tree.GetOr<std::string>(name)))
        {
            tree.Remove(name);
            tree.Set(name, *flag);
        }
    }
}

bool IsArray(const JsonNode& node)
{
    return std::all_of(node.begin(), node.end(), [](const auto& member) { return member.first.empty(); });
}

/// The scalars of a rectangular array, row by row; nothing for any other node.
std::vector<const JsonNode*> ListCells(const JsonNode& node)
{
    const auto widthOf = [](const JsonNode& row) { return std::max<size_t>(row.size(), 1); };
    const size_t width = widthOf(node.front().second);
    if (!IsArray(node) || node.size() > MaxArrayDim || width > MaxArrayDim)
        return {};

    std::vector<const JsonNode*> cells;
    for (const auto& [key, row] : node)
    {
        if (!IsArray(row) || widthOf(row) != width)
            return {};
        if (row.empty())
            cells.push_back(&row);
        for (const auto& cell : row)
            cells.push_back(&cell.second);
    }
    return cells;
}

/// Stores a rectangular array of numbers and booleans as one value of the widest kind among them.
bool StoreArray(const std::string& name, const JsonNode& node, PropertyContainer& tree)
{
    int32_t kind = Kind::Bool;
    std::vector<double> values;
    for (const JsonNode* cell : ListCells(node))
    {
        if (const auto flag = ReadBool(cell->data()))
            values.push_back(*flag);
        else if (const auto number = ReadNumber<double>(cell->data()))
        {
            kind = std::max<int32_t>(kind, ReadNumber<int32_t>(cell->data()) ? Kind::I32 : Kind::F64);
            values.push_back(*number);
        }
        else
            return false;
    }
    if (values.empty())
        return false;

    const auto rows = static_cast<uint8_t>(node.size());
    const auto width = static_cast<uint8_t>(values.size() / rows);
    const TypeInfo type(kind, rows, width);
    std::vector<std::byte> block(type.GetByteSize());
    if (!DataEntry::CopyDataWithCasting(TypeInfo::Of<double>(rows, width), values.data(), type, block.data()).IsOk())
        return false;
    tree.Set(name, type, block.data());
    return true;
}

void StoreTyped(const JsonNode& node, PropertyContainer& tree)
{
    size_t unnamed = 0;
    for (const auto& [key, child] : node)
    {
        const std::string name = key.empty() ? std::to_string(unnamed++) : key;
        if (child.empty())
            StoreLeaf(name, child.data(), tree);
        else if (!StoreArray(name, child, tree))
        {
            PropertyContainer nested;
            StoreTyped(child, nested);
            tree.SetPropertyContainer(name, std::move(nested));
        }
    }
}

} // namespace

bool ReadPropertyContainerJson(PropertyContainer& tree, std::istream& in, bool typed)
{
    try
    {
        const auto root = ParseJson(std::string(std::istreambuf_iterator<char>(in), {}));
        if (!root || !FitsDepth(*root, 1))
            return false;
        (typed ? StoreTyped : StorePlain)(*root, tree);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

} // namespace Tav
