#include "CoreUtils/TypeInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tav {

namespace {

struct KindFacts
{
    const char* name;
    uint64_t byteSize;
};

constexpr KindFacts InvalidKind{"BAD", 0};
constexpr KindFacts Kinds[Kind::Count] = {{"str", sizeof(String)},
                                          {"bl", 1},
                                          {"u8", 1},
                                          {"i8", 1},
                                          {"u16", 2},
                                          {"i16", 2},
                                          {"u32", 4},
                                          {"i32", 4},
                                          {"u64", 8},
                                          {"i64", 8},
                                          {"f32", 4},
                                          {"f64", 8}};

const KindFacts& FactsOf(int32_t kind)
{
    return kind == Kind::Invalid ? InvalidKind : Kinds[kind];
}

} // namespace

TypeInfo::TypeInfo(int kind, uint8_t dim0, uint8_t dim1)
{
    if (kind < 0 || kind >= Kind::Count || dim0 == 0 || dim1 == 0)
        return;
    m_kind = kind;
    m_dim0 = dim0 == 1 ? dim1 : dim0;
    m_dim1 = dim0 == 1 ? 1 : dim1;
}

uint64_t TypeInfo::GetKindByteSize() const
{
    return FactsOf(m_kind).byteSize;
}

const char* TypeInfo::GetName()
{
    int length = std::snprintf(m_name, sizeof m_name, "%s", FactsOf(m_kind).name);
    for (const int dim : {m_dim0, m_dim1})
        if (dim > 1)
            length += std::snprintf(m_name + length, sizeof m_name - length, ":%d", dim);
    return m_name;
}

bool TypeInfo::FromString(const char* text)
{
    // Filled aside, since the text may be this type's own name.
    TypeInfo parsed;
    const std::string_view name(text, text ? std::strcspn(text, ":") : 0);
    const auto* facts = std::ranges::find_if(Kinds, [&](const KindFacts& kind) { return name == kind.name; });
    const bool known = facts != std::end(Kinds);
    if (known)
    {
        parsed = TypeInfo(static_cast<int>(facts - Kinds), 1, 1);
        const char* colon = text;
        for (uint8_t* dim : {&parsed.m_dim0, &parsed.m_dim1})
        {
            colon = std::strchr(colon + 1, ':');
            if (!colon)
                break;
            *dim = static_cast<uint8_t>(std::strtol(colon + 1, nullptr, 10));
        }
    }
    *this = parsed;
    return known;
}

} // namespace Tav
