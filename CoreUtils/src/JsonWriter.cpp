#include "CoreUtils/Print.h"
#include "CoreUtils/PropertyContainerJson.h"
#include "JsonNodes.h"
#include "VisitKind.h"

#include <cmath>
#include <ostream>

namespace Tav {

namespace {

void WriteQuoted(std::ostream& out, std::string_view text)
{
    constexpr std::string_view Special = "\b\t\n\f\r\"\\";
    constexpr std::string_view Escapes = "btnfr\"\\";
    out << '"';
    for (const char c : text)
    {
        if (const size_t special = Special.find(c); special != std::string_view::npos)
            out << '\\' << Escapes[special];
        else if (static_cast<uint8_t>(c) < 0x20)
            out << FormatText("\\u%04x", c);
        else
            out << c;
    }
    out << '"';
}

void WriteText(std::ostream& out, const std::string& text)
{
    if (text.starts_with('{') && text.ends_with('}') && ParseJson(text))
        out << text;
    else
        WriteQuoted(out, text);
}

template <Scalar T>
void WriteScalar(std::ostream& out, T value)
{
    if constexpr (std::is_same_v<T, bool>)
        out << (value ? "true" : "false");
    else if (std::isfinite(value))
        out << +value; // The promotion turns the 8-bit kinds from characters into numbers.
    else
        out << "null";
}

/// `count` items: a bare one, or an array of several.
template <class WriteItem>
void WriteList(std::ostream& out, int count, const WriteItem& writeItem)
{
    out << (count == 1 ? "" : "[");
    for (int i = 0; i < count; ++i)
    {
        out << (i == 0 ? "" : ",");
        writeItem();
    }
    out << (count == 1 ? "" : "]");
}

void WriteValue(std::ostream& out, const PropertyContainer::Iterator& entry)
{
    TypeInfo type;
    entry.GetTypeInfo(type).IgnoreFailure();
    uint64_t length = 0;
    const void* data = entry.GetData(length);
    if (type.GetKind() == Kind::Str)
        WriteText(out, static_cast<const char*>(data));

    VisitScalarKind(type.GetKind(), [&](auto zero) {
        uint64_t next = 0;
        WriteList(out, type.GetDim0(), [&] {
            WriteList(out, type.GetDim1(), [&] { WriteScalar(out, LoadScalar<decltype(zero)>(data, next++)); });
        });
    });
}

} // namespace

void WritePropertyContainerJson(const PropertyContainer& tree, std::ostream& out, int indent, bool indentFirstLine)
{
    const bool compact = indent < 0;
    const std::string prefix(compact ? 0 : indent, ' ');
    const char separator = compact ? ' ' : '\n';

    out << (indentFirstLine ? prefix : "") << '{' << separator;
    uint64_t entriesLeft = tree.Size();
    for (const auto& entry : tree)
    {
        if (!compact)
            out << prefix << ' ';
        WriteQuoted(out, entry.GetName());
        out << " : ";
        if (const PropertyContainer* child = entry.GetTree())
            WritePropertyContainerJson(*child, out, indent + 2, false);
        else
            WriteValue(out, entry);

        if (--entriesLeft != 0)
            out << ',' << separator;
        else if (!compact)
            out << '\n' << prefix;
    }
    out << '}';
}

} // namespace Tav
