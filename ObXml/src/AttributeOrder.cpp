#include "AttributeOrder.h"

// The DOM interfaces give no say in the order, so this file alone uses the library's implementation classes.
#include <xercesc/dom/impl/DOMAttrMapImpl.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMElementImpl.hpp>

using namespace xercesc;

namespace ObXml {
namespace {

class UnsortedAttributes : public DOMAttrMapImpl
{
public:
    explicit UnsortedAttributes(DOMNode* owner) : DOMAttrMapImpl(owner) {}

    using DOMAttrMapImpl::findNamePoint;

    /// The attribute's index, or -1 - i for one that would be inserted at i.
    int findNamePoint(const XMLCh* name) const override
    {
        const int count = static_cast<int>(getLength());
        for (int i = 0; i < count; ++i)
            if (XMLString::equals(item(i)->getNodeName(), name))
                return i;
        return -1 - count;
    }
};

} // namespace

void KeepAttributeOrder(DOMElement& element)
{
    // The map lies in the document's own heap, and goes with it.
    dynamic_cast<DOMElementImpl&>(element).fAttributes = new (element.getOwnerDocument()) UnsortedAttributes(&element);
}

} // namespace ObXml
