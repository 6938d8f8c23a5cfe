/*
 * Gives documents their typed reads and composite appends, built on a few primitives that the
 * implementation supplies. A read turns the text found at a path into a value through ParseValue,
 * where the type of the fallback picks the overload; without a context it starts at the root node.
 * An append first creates the node, then places it under its parent, and yields null when that
 * fails. Names and texts are handed on as UTF-16 wherever an element is created.
 */
#include "ObXml/ObXmlDocument.h"

#include "XmlText.h"

using namespace ObXml;

namespace {

// The child is made before this call, so with a null parent it stays an unplaced node of the
// document and the caller gets null. The same null reports a child that the parent refuses.
ObXmlNodePtr Appended(const ObXmlNodePtr& parent, const ObXmlNodePtr& child)
{
    return parent && parent->appendChild(child) ? child : nullptr;
}

} // namespace

std::string ObXmlDocument::getStringValue(std::string_view path, std::string_view fallback) const
{
    return getStringValue(getRootNode(), path, fallback);
}

uint16_t ObXmlDocument::getUShortValue(const ObXmlNodePtr& context, std::string_view path, uint16_t fallback) const
{
    // An empty text gives the fallback, so an element that is present but empty reads like a
    // missing one. A number that is too large is cut to its low 16 bits: 70000 reads as 4464.
    return ParseValue(getStringValue(context, path), fallback);
}

uint16_t ObXmlDocument::getUShortValue(std::string_view path, uint16_t fallback) const
{
    return getUShortValue(getRootNode(), path, fallback);
}

uint32_t ObXmlDocument::getUIntValue(const ObXmlNodePtr& context, std::string_view path, uint32_t fallback) const
{
    return ParseValue(getStringValue(context, path), fallback);
}

uint32_t ObXmlDocument::getUIntValue(std::string_view path, uint32_t fallback) const
{
    return getUIntValue(getRootNode(), path, fallback);
}

int32_t ObXmlDocument::getIntValue(const ObXmlNodePtr& context, std::string_view path, int32_t fallback) const
{
    // Goes through the unsigned read and back without loss: a fallback of -1 travels as 4294967295
    // and returns as -1, and a text of "-5" travels as 4294967291.
    return static_cast<int32_t>(getUIntValue(context, path, static_cast<uint32_t>(fallback)));
}

int32_t ObXmlDocument::getIntValue(std::string_view path, int32_t fallback) const
{
    return getIntValue(getRootNode(), path, fallback);
}

bool ObXmlDocument::getBoolValue(const ObXmlNodePtr& context, std::string_view path, bool fallback) const
{
    return ParseValue(getStringValue(context, path), fallback);
}

bool ObXmlDocument::getBoolValue(std::string_view path, bool fallback) const
{
    return getBoolValue(getRootNode(), path, fallback);
}

float ObXmlDocument::getFloatValue(const ObXmlNodePtr& context, std::string_view path, float fallback) const
{
    return ParseValue(getStringValue(context, path), fallback);
}

float ObXmlDocument::getFloatValue(std::string_view path, float fallback) const
{
    return getFloatValue(getRootNode(), path, fallback);
}

double ObXmlDocument::getDoubleValue(const ObXmlNodePtr& context, std::string_view path, double fallback) const
{
    return ParseValue(getStringValue(context, path), fallback);
}

double ObXmlDocument::getDoubleValue(std::string_view path, double fallback) const
{
    return getDoubleValue(getRootNode(), path, fallback);
}

ObXmlNodePtr ObXmlDocument::createElementWithText(std::string_view name, std::string_view text)
{
    return createWideElementWithText(ToWide(name), ToWide(text));
}

ObXmlNodePtr ObXmlDocument::appendElementWithText(const ObXmlNodePtr& parent, std::string_view name,
                                                  std::string_view text)
{
    return Appended(parent, createElementWithText(name, text));
}

ObXmlNodePtr ObXmlDocument::appendElementWithText(const ObXmlNodePtr& parent, std::u16string_view name,
                                                  std::u16string_view text)
{
    return Appended(parent, createWideElementWithText(name, text));
}

ObXmlNodePtr ObXmlDocument::appendElementWithAttribute(const ObXmlNodePtr& parent, std::string_view name,
                                                       std::string_view text, std::string_view attributeName,
                                                       std::string_view attributeValue)
{
    return appendElementWithAttributes(parent, name, text, {std::string(attributeName)}, {std::string(attributeValue)});
}

ObXmlNodePtr ObXmlDocument::appendElementWithAttributes(const ObXmlNodePtr& parent, std::string_view name,
                                                        std::string_view text,
                                                        const std::vector<std::string>& attributeNames,
                                                        const std::vector<std::string>& attributeValues)
{
    // Checked before anything is created, so lists of unequal length leave the document as it was.
    if (attributeNames.size() != attributeValues.size())
        return nullptr;
    ObXmlNodePtr element = appendElementWithText(parent, name, text);
    // The element is already in the tree here; a null one, which could not be placed, skips the
    // loop. A name that occurs twice keeps its last value.
    for (size_t i = 0; element && i < attributeNames.size(); ++i)
        element->setAttribute(attributeNames[i], attributeValues[i]);
    return element;
}

ObXmlNodePtr ObXmlDocument::appendNameValueElement(const ObXmlNodePtr& parent, std::string_view name,
                                                   std::string_view text, std::string_view nameAttribute,
                                                   std::string_view valueAttribute)
{
    // The last two parameters are the values of the attributes, whose names are fixed as "name"
    // and "value".
    return appendElementWithAttributes(parent, name, text, {std::string("name"), std::string("value")},
                                       {std::string(nameAttribute), std::string(valueAttribute)});
}

ObXmlNodePtr ObXmlDocument::appendComment(const ObXmlNodePtr& parent, std::string_view text)
{
    return Appended(parent, createComment(text));
}
