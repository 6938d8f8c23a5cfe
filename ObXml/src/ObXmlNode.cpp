/*
 * Supplies the typed attribute reads and text helpers that build on what a node implementation
 * provides; ParseValue chooses its conversion by the type of the fallback and returns that
 * fallback for an empty value.
 */
#include "ObXml/ObXmlNode.h"

#include "XmlText.h"

using namespace ObXml;

std::string ObXmlNode::getChildText(std::string_view name, std::string_view fallback) const
{
    const ObXmlNodePtr child = getChild(name);
    // The fallback stands in for a missing child only; a child without text gives an empty string.
    return child ? child->getText() : std::string(fallback);
}

uint16_t ObXmlNode::getAttributeAsUShort(std::string_view name, uint16_t fallback) const
{
    return ParseValue(getAttribute(name), fallback);
}

uint32_t ObXmlNode::getAttributeAsUInt(std::string_view name, uint32_t fallback) const
{
    return ParseValue(getAttribute(name), fallback);
}

bool ObXmlNode::getAttributeAsBool(std::string_view name, bool fallback) const
{
    return ParseValue(getAttribute(name), fallback);
}

float ObXmlNode::getAttributeAsFloat(std::string_view name, float fallback) const
{
    return ParseValue(getAttribute(name), fallback);
}

double ObXmlNode::getAttributeAsDouble(std::string_view name, double fallback) const
{
    return ParseValue(getAttribute(name), fallback);
}

bool ObXmlNode::setAttribute(std::string_view name, std::string_view value)
{
    return setAttribute(ToWide(name), ToWide(value));
}
