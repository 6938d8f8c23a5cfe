#pragma once

#include <boost/property_tree/ptree.hpp>

#include <optional>

namespace Tav {

/// A JSON value as a text and a list of (key, child) pairs. A scalar has its literal text and no children, and the
/// elements of an array have empty keys.
using JsonNode = boost::property_tree::ptree;

/// Nothing when the text is malformed, or nested deeper than a property tree may be.
std::optional<JsonNode> ParseJson(const std::string& text);

} // namespace Tav
