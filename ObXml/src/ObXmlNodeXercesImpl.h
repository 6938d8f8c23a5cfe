#pragma once

#include "ObXml/ObXmlNode.h"

#include <xercesc/dom/DOMDocument.hpp>

/// A node of a Xerces tree, with a share in that tree.
class ObXmlNodeXercesImpl final : public ObXmlNode
{
public:
    using Tree = std::shared_ptr<xercesc::DOMDocument>;

    ObXmlNodeXercesImpl(Tree tree, xercesc::DOMNode& node) : m_tree(std::move(tree)), m_node(node) {}

    /// Both map "no node" to "no node"; a node of another implementation counts as none.
    static ObXmlNodePtr Wrap(const Tree& tree, xercesc::DOMNode* node);
    static xercesc::DOMNode* Unwrap(const ObXmlNodePtr& node);

    /// A new element with one text child, not yet placed.
    static ObXmlNodePtr CreateElement(const Tree& tree, std::u16string_view name, std::u16string_view text);

    /// Places a child before another, or last. False when the DOM's rules forbid it.
    static bool Insert(xercesc::DOMNode& parent, const ObXmlNodePtr& child, xercesc::DOMNode* before = nullptr);

    bool isValid() const override { return true; }
    std::string getName() const override;
    std::string getText() const override;
    ObXmlNodePtr getChild(std::string_view name) const override;
    std::vector<ObXmlNodePtr> getChildren(std::string_view name) const override;
    std::string getAttribute(std::string_view name, std::string_view fallback) const override;
    bool setAttribute(std::u16string_view name, std::u16string_view value) override;
    bool appendChild(const ObXmlNodePtr& child) override { return Insert(m_node, child); }
    ObXmlNodePtr appendElement(std::string_view name, std::string_view text,
                               std::initializer_list<ObXmlAttribute> attributes) override;

private:
    /// Null for other kinds of node.
    xercesc::DOMElement* AsElement() const;
    xercesc::DOMElement* FirstChildElement() const;

    Tree m_tree;
    xercesc::DOMNode& m_node;
};
