#pragma once

#include "CoreUtils/PropertyContainer.h"

#include <iosfwd>

namespace Tav {

/// Writes the tree as one JSON object; a negative indent keeps the top level on one line. A text that is itself a
/// well-formed JSON object is embedded as that object.
void WritePropertyContainerJson(const PropertyContainer& tree, std::ostream& out, int indent, bool indentFirstLine);

/// Adds the members of a JSON text to the tree. In plain mode scalars stay texts, but for true and false, and arrays
/// come out empty; in typed mode numbers and rectangular number arrays become typed values. False, with the tree
/// untouched, for a text that is malformed or nested too deeply.
bool ReadPropertyContainerJson(PropertyContainer& tree, std::istream& in, bool typed);

} // namespace Tav
