#pragma once

#include <xercesc/dom/DOMElement.hpp>

namespace ObXml {

/// Makes an element that has no attributes yet keep them in the order in which they are set. Left to itself, the
/// library sorts them by name.
void KeepAttributeOrder(xercesc::DOMElement& element);

} // namespace ObXml
