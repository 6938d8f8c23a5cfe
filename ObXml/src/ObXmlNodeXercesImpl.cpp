/*
 * Wraps single nodes of a Xerces tree and reads, changes and places them. Each wrapper holds a
 * share in the tree, which keeps its node reference valid even after the document has been
 * released. New elements start unplaced and are put in place by Insert, which reports a refusal by
 * the DOM as false. Reads that need an element treat other kinds of node as having no child
 * elements or attributes.
 */
#include "ObXmlNodeXercesImpl.h"

#include "AttributeOrder.h"
#include "XmlText.h"

#include <xercesc/dom/DOM.hpp>

using namespace ObXml;
using namespace xercesc;

ObXmlNodePtr ObXmlNodeXercesImpl::Wrap(const Tree& tree, DOMNode* node)
{
    return node ? std::make_shared<ObXmlNodeXercesImpl>(tree, *node) : nullptr;
}

DOMNode* ObXmlNodeXercesImpl::Unwrap(const ObXmlNodePtr& node)
{
    const auto* wrapper = dynamic_cast<const ObXmlNodeXercesImpl*>(node.get());
    return wrapper ? &wrapper->m_node : nullptr;
}

ObXmlNodePtr ObXmlNodeXercesImpl::CreateElement(const Tree& tree, std::u16string_view name, std::u16string_view text)
{
    DOMElement* element = tree->createElement(LegalName(name).c_str());
    // Done while the element has no attributes, because the call replaces its attribute map.
    KeepAttributeOrder(*element);
    element->appendChild(tree->createTextNode(LegalText(text).c_str()));
    return Wrap(tree, element);
}

bool ObXmlNodeXercesImpl::Insert(DOMNode& parent, const ObXmlNodePtr& child, DOMNode* before)
{
    // The library notices a node that is put into its descendant, but not one that is put into itself.
    DOMNode* node = Unwrap(child);
    if (!node || node == &parent)
        return false;
    try
    {
        // A null `before` appends at the end, and a node that already has a parent is moved, not
        // copied.
        parent.insertBefore(node, before);
        return true;
    }
    catch (const DOMException&)
    {
        return false;
    }
}

DOMElement* ObXmlNodeXercesImpl::AsElement() const
{
    return m_node.getNodeType() == DOMNode::ELEMENT_NODE ? static_cast<DOMElement*>(&m_node) : nullptr;
}

DOMElement* ObXmlNodeXercesImpl::FirstChildElement() const
{
    const DOMElement* element = AsElement();
    return element ? element->getFirstElementChild() : nullptr;
}

std::string ObXmlNodeXercesImpl::getName() const
{
    return ToNarrow(m_node.getNodeName());
}

// Takes the first text child alone, so text that follows a child element is left out. A CDATA
// section is passed over, because its node type differs.
std::string ObXmlNodeXercesImpl::getText() const
{
    // An attribute, too, holds its value as a text child.
    for (const DOMNode* child = m_node.getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::TEXT_NODE)
            return ToNarrow(child->getNodeValue());
    return {};
}

ObXmlNodePtr ObXmlNodeXercesImpl::getChild(std::string_view name) const
{
    const std::u16string wanted = ToWide(name);
    DOMElement* child = FirstChildElement();
    while (child && wanted != child->getNodeName())
        child = child->getNextElementSibling();
    return Wrap(m_tree, child);
}

std::vector<ObXmlNodePtr> ObXmlNodeXercesImpl::getChildren(std::string_view name) const
{
    const std::u16string wanted = ToWide(name);
    std::vector<ObXmlNodePtr> children;
    // An empty name selects every child element here, whereas getChild finds nothing for it.
    for (DOMElement* child = FirstChildElement(); child; child = child->getNextElementSibling())
        if (wanted.empty() || wanted == child->getNodeName())
            children.push_back(Wrap(m_tree, child));
    return children;
}

std::string ObXmlNodeXercesImpl::getAttribute(std::string_view name, std::string_view fallback) const
{
    const DOMElement* element = AsElement();
    const DOMAttr* attribute = element ? element->getAttributeNode(ToWide(name).c_str()) : nullptr;
    return attribute ? ToNarrow(attribute->getValue()) : std::string(fallback);
}

bool ObXmlNodeXercesImpl::setAttribute(std::u16string_view name, std::u16string_view value)
{
    DOMElement* element = AsElement();
    if (!element)
        return false;
    // Stored under the cleaned name: "my name" becomes "my_name", and getAttribute finds it by
    // that name only.
    element->setAttribute(LegalName(name).c_str(), LegalText(value).c_str());
    return true;
}

ObXmlNodePtr ObXmlNodeXercesImpl::appendElement(std::string_view name, std::string_view text,
                                                std::initializer_list<ObXmlAttribute> attributes)
{
    const ObXmlNodePtr element = CreateElement(m_tree, ToWide(name), ToWide(text));
    for (const ObXmlAttribute& attribute : attributes)
        element->setAttribute(attribute.name, attribute.value);
    // The element has its text and attributes before it is placed; if this node refuses it, it
    // stays unplaced and the caller gets null.
    return appendChild(element) ? element : nullptr;
}
