// The binary form of a property tree; docs/property-tree.md gives the layout.

#include "CoreUtils/Print.h"
#include "CoreUtils/PropertyContainer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Tav {

static_assert(std::endian::native == std::endian::little, "Values are stored as they lie in memory.");

namespace {

bool AppendShort(std::string& out, uint64_t value)
{
    out += {static_cast<char>(value), static_cast<char>(value >> 8)};
    return value <= UINT16_MAX;
}

bool AppendValue(std::string& out, const PropertyContainer::Iterator& entry)
{
    TypeInfo type;
    entry.GetTypeInfo(type).IgnoreFailure();
    uint64_t length = 0;
    const auto* data = static_cast<const char*>(entry.GetData(length));
    if (!AppendShort(out, length))
        return false;
    out += {static_cast<char>(type.GetDim0()), static_cast<char>(type.GetDim1()), static_cast<char>(type.GetKind())};
    out.append(data, length);
    return true;
}

/// False when the tree is beyond the limits of the form.
bool AppendTree(std::string& out, const PropertyContainer& tree, int level)
{
    if (level > PropertyContainer::MaxDepth || !AppendShort(out, tree.Size()))
        return false;
    for (const auto& entry : tree)
    {
        const uint64_t nameLength = std::strlen(entry.GetName()) + 1;
        if (!AppendShort(out, nameLength))
            return false;
        out.append(entry.GetName(), nameLength);

        const PropertyContainer* child = entry.GetTree();
        if (!(child ? AppendShort(out, 0) && AppendTree(out, *child, level + 1) : AppendValue(out, entry)))
            return false;
    }
    return true;
}

} // namespace

class PropContDeserializer
{
public:
    explicit PropContDeserializer(std::string_view bytes) : m_rest(bytes) {}

    Status DeserializeTo(PropertyContainer& root)
    {
        if (m_rest.size() < 2)
            return TAV_FAILURE("Deserialize: Empty/Invalid buffer.");

        // A list rather than recursion, whose frames would each hold several statuses.
        std::vector<OpenTree> open(1);
        const auto current = [&]() -> PropertyContainer& { return open.size() == 1 ? root : open.back().tree; };
        TAV_TRY(ReadShort(open.back().entriesLeft));
        while (open.size() > 1 || open.back().entriesLeft != 0)
        {
            if (open.back().entriesLeft == 0)
            {
                OpenTree finished = std::move(open.back());
                open.pop_back();
                TAV_TRY(current().SetPropertyContainer(finished.name, std::move(finished.tree)));
                continue;
            }
            --open.back().entriesLeft;

            uint16_t nameLength = 0, dataLength = 0;
            std::string_view name;
            TAV_TRY(ReadShort(nameLength));
            TAV_TRY(ReadString(nameLength, name));
            TAV_TRY(ReadShort(dataLength));

            const bool isTree = dataLength == 0;
            const auto level = open.back().level + std::ranges::count(name, '/') + (isTree ? 1 : 0);
            if (level > PropertyContainer::MaxDepth)
                return TAV_FAILURE("Property containers are nested too deeply.");
            if (isTree)
                TAV_TRY(ReadShort(open.emplace_back(OpenTree{name.data(), level}).entriesLeft));
            else
                TAV_TRY(ReadValue(name.data(), dataLength, current()));
        }
        return TAV_SUCCESS();
    }

private:
    static constexpr const char* EndOfBuffer = "Unexpected end of buffer";

    struct OpenTree
    {
        const char* name = "";
        ptrdiff_t level = 1;
        uint16_t entriesLeft = 0;
        PropertyContainer tree;
    };

    /// The next `count` bytes, or none when there are fewer.
    std::string_view Take(size_t count)
    {
        const std::string_view bytes = m_rest.substr(0, count <= m_rest.size() ? count : 0);
        m_rest.remove_prefix(bytes.size());
        return bytes;
    }

    Status ReadShort(uint16_t& value)
    {
        const std::string_view bytes = Take(sizeof value);
        if (bytes.empty())
            return TAV_FAILURE(EndOfBuffer);
        std::memcpy(&value, bytes.data(), sizeof value);
        return TAV_SUCCESS();
    }

    /// A NUL follows the text in the buffer.
    Status ReadString(uint16_t length, std::string_view& text)
    {
        const std::string_view bytes = Take(length);
        text = bytes.substr(0, bytes.find('\0'));
        return text.size() < bytes.size() ? TAV_SUCCESS() : TAV_FAILURE(EndOfBuffer);
    }

    Status ReadTypeInfo(TypeInfo& type)
    {
        const std::string_view bytes = Take(3);
        if (bytes.empty())
            return TAV_FAILURE(EndOfBuffer);
        const auto kind = static_cast<uint8_t>(bytes[2]);
        type = TypeInfo(kind, bytes[0], bytes[1]);
        return type.IsValid() ? TAV_SUCCESS() : TAV_FAILURE(FormatText("Unexpected type ID %d", kind));
    }

    Status ReadValue(const char* name, uint16_t length, PropertyContainer& tree)
    {
        TypeInfo type;
        TAV_TRY(ReadTypeInfo(type));
        std::string data(Take(length));
        const bool isText = type.GetKind() == Kind::Str;
        if (isText ? data.find('\0') == std::string::npos : data.size() < type.GetByteSize())
            return TAV_FAILURE_IN("Tav::PropContDeserializer::DeserializeTo", EndOfBuffer);

        // A bool of any value but 0 and 1 would be undefined behaviour for whoever reads it.
        if (type.GetKind() == Kind::Bool)
            for (char& byte : data)
                byte = byte ? 1 : 0;
        return isText ? tree.Set(name, data) : tree.Set(name, type, data.data());
    }

    std::string_view m_rest;
};

Status PropertyContainer::Serialize(Array& out) const
{
    std::string bytes;
    if (!AppendTree(bytes, *this, 1))
        return TAV_FAILURE("The property container is beyond the limits of its binary form.");
    void* data = out.Reserve(TypeInfo::Of<uint8_t>(), bytes.size());
    if (!data)
        return TAV_FAILURE("Failed to reserve space in the Array.");
    TAV_TRY(out.SetSize(bytes.size()));
    std::memcpy(data, bytes.data(), bytes.size());
    return TAV_SUCCESS();
}

Status PropertyContainer::Deserialize(const Array& in)
{
    const std::span<const uint8_t> bytes = in.Span<uint8_t>();
    if (bytes.empty())
        return TAV_FAILURE("Could not get byte buffer from the provided array");
    return PropContDeserializer({reinterpret_cast<const char*>(bytes.data()), bytes.size()}).DeserializeTo(*this);
}

} // namespace Tav
