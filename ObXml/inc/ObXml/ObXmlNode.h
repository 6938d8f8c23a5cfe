#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ObXmlNode;

/// An empty pointer stands for "no such node".
using ObXmlNodePtr = std::shared_ptr<ObXmlNode>;

struct ObXmlAttribute
{
    std::string_view name;
    std::string_view value;
};

/// A node of an `ObXmlDocument`. It keeps the document's tree alive, and belongs to the document's thread.
///
/// Narrow text is UTF-8. Any text may be stored: what is not UTF-8, or not allowed in XML, becomes U+FFFD, and in the
/// name of an element or attribute '_'.
class ObXmlNode
{
public:
    virtual ~ObXmlNode() = default;

    virtual bool isValid() const = 0;

    /// The name as it is written, with its prefix.
    virtual std::string getName() const = 0;

    /// An element's first plain text child, or an attribute's value; otherwise empty.
    virtual std::string getText() const = 0;

    /// The first child element with exactly this name.
    virtual ObXmlNodePtr getChild(std::string_view name) const = 0;
    std::string getChildText(std::string_view name, std::string_view fallback = {}) const;

    /// The child elements with exactly this name, or all of them, in document order.
    virtual std::vector<ObXmlNodePtr> getChildren(std::string_view name = {}) const = 0;

    virtual std::string getAttribute(std::string_view name, std::string_view fallback = {}) const = 0;

    /// These give the fallback for a missing or empty attribute. Numbers are read as by atoi and atof, so "12abc" is 12
    /// and "abc" is 0; a text is true when it begins with one of 1, T, t, Y, y.
    uint16_t getAttributeAsUShort(std::string_view name, uint16_t fallback = 0) const;
    uint32_t getAttributeAsUInt(std::string_view name, uint32_t fallback = 0) const;
    bool getAttributeAsBool(std::string_view name, bool fallback = false) const;
    float getAttributeAsFloat(std::string_view name, float fallback = 0) const;
    double getAttributeAsDouble(std::string_view name, double fallback = 0) const;

    /// Creates or replaces an attribute; they are written in the order in which they were first set. False when this
    /// is not an element.
    virtual bool setAttribute(std::u16string_view name, std::u16string_view value) = 0;
    bool setAttribute(std::string_view name, std::string_view value);

    /// False when the node is missing, of another document, or not allowed here.
    virtual bool appendChild(const ObXmlNodePtr& child) = 0;

    /// Appends a new element and gives it, so that calls chain; empty when this is not an element.
    ///
    ///     root->appendElement("Neighbors")->appendElement("Neighbor", "", {{"Name", name}, {"URL", url}});
    virtual ObXmlNodePtr appendElement(std::string_view name, std::string_view text = {},
                                       std::initializer_list<ObXmlAttribute> attributes = {}) = 0;
};
