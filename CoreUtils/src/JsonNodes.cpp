#include "JsonNodes.h"

#include "CoreUtils/PropertyContainer.h"

// Silences a note that Boost 1.74 prints about its own JSON parser.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>

#include <sstream>

namespace Tav {

namespace {

/// The parser recurses, so the depth has to be known before it runs.
bool NestsTooDeeply(std::string_view text)
{
    int depth = 0;
    bool quoted = false;
    for (size_t at = 0; at < text.size() && depth <= PropertyContainer::MaxDepth; ++at)
    {
        const char c = text[at];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            at += c == '\\' ? 1 : 0;
        else if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
    }
    return depth > PropertyContainer::MaxDepth;
}

} // namespace

std::optional<JsonNode> ParseJson(const std::string& text)
{
    if (NestsTooDeeply(text))
        return std::nullopt;
    try
    {
        std::istringstream in(text);
        std::optional<JsonNode> root(std::in_place);
        boost::property_tree::read_json(in, *root);
        return root;
    }
    catch (const boost::property_tree::json_parser_error&)
    {
        return std::nullopt;
    }
}

} // namespace Tav
