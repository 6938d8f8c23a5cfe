#pragma once

#include "ObXml/ObXmlNode.h"

#include <filesystem>

/// An XML document. One thread at a time uses a document and its nodes; different documents are independent.
///
/// Text is treated as `ObXmlNode` says. On a document that is not loaded, or with an empty pointer for a node, an
/// operation gives its fallback, false or an empty pointer.
class ObXmlDocument
{
public:
    /// The deepest nesting of elements that is read or written.
    static constexpr int MaxDepth = 256;

    virtual ~ObXmlDocument() = default;

    /// Whether the document could be created or parsed.
    virtual bool isLoaded() const = 0;
    virtual ObXmlNodePtr getRootNode() const = 0;

    /// All text in and below the first node that a simple XPath ("a/b", ".//b") finds from `context`, or from the root
    /// element. Throws std::invalid_argument for a path that is not understood.
    virtual std::string getStringValue(const ObXmlNodePtr& context, std::string_view path,
                                       std::string_view fallback = {}) const = 0;
    std::string getStringValue(std::string_view path, std::string_view fallback = {}) const;

    /// That text, converted as the typed attributes of `ObXmlNode` are.
    uint16_t getUShortValue(const ObXmlNodePtr& context, std::string_view path, uint16_t fallback = 0) const;
    uint16_t getUShortValue(std::string_view path, uint16_t fallback = 0) const;
    uint32_t getUIntValue(const ObXmlNodePtr& context, std::string_view path, uint32_t fallback = 0) const;
    uint32_t getUIntValue(std::string_view path, uint32_t fallback = 0) const;
    int32_t getIntValue(const ObXmlNodePtr& context, std::string_view path, int32_t fallback = 0) const;
    int32_t getIntValue(std::string_view path, int32_t fallback = 0) const;
    bool getBoolValue(const ObXmlNodePtr& context, std::string_view path, bool fallback = false) const;
    bool getBoolValue(std::string_view path, bool fallback = false) const;
    float getFloatValue(const ObXmlNodePtr& context, std::string_view path, float fallback = 0) const;
    float getFloatValue(std::string_view path, float fallback = 0) const;
    double getDoubleValue(const ObXmlNodePtr& context, std::string_view path, double fallback = 0) const;
    double getDoubleValue(std::string_view path, double fallback = 0) const;

    /// New nodes, not yet placed in the tree. An element gets one text child, even for an empty text.
    ObXmlNodePtr createElementWithText(std::string_view name, std::string_view text);
    virtual ObXmlNodePtr createWideElementWithText(std::u16string_view name, std::u16string_view text) = 0;
    virtual ObXmlNodePtr createComment(std::string_view text) = 0;
    virtual ObXmlNodePtr createProcessingInstruction(std::string_view target, std::string_view data) = 0;

    /// Each appends a new node as the parent's last child and gives it. See also `ObXmlNode::appendElement`.
    ObXmlNodePtr appendElementWithText(const ObXmlNodePtr& parent, std::string_view name, std::string_view text = {});
    ObXmlNodePtr appendElementWithText(const ObXmlNodePtr& parent, std::u16string_view name, std::u16string_view text);
    ObXmlNodePtr appendElementWithAttribute(const ObXmlNodePtr& parent, std::string_view name, std::string_view text,
                                            std::string_view attributeName, std::string_view attributeValue);
    /// Appends nothing when the two lists differ in length.
    ObXmlNodePtr appendElementWithAttributes(const ObXmlNodePtr& parent, std::string_view name, std::string_view text,
                                             const std::vector<std::string>& attributeNames,
                                             const std::vector<std::string>& attributeValues);
    /// The element gets the attributes "name" and "value".
    ObXmlNodePtr appendNameValueElement(const ObXmlNodePtr& parent, std::string_view name, std::string_view text,
                                        std::string_view nameAttribute, std::string_view valueAttribute);
    ObXmlNodePtr appendComment(const ObXmlNodePtr& parent, std::string_view text);

    /// These place a node beside the root element.
    virtual bool appendToDocument(const ObXmlNodePtr& node) = 0;
    virtual bool insertBeforeInDocument(const ObXmlNodePtr& node, const ObXmlNodePtr& reference) = 0;

    /// Replaces the file by the document, indented and in UTF-8. True only when every byte was written.
    [[nodiscard]] virtual bool writeFile(const std::filesystem::path& path) const = 0;

    /// Lets go of the tree before the document itself goes.
    virtual void release() = 0;
};

using ObXmlDocumentPtr = std::shared_ptr<ObXmlDocument>;

/// Starts the XML library, unless it has started; the first document does so otherwise. A host calls it when it loads,
/// while there is memory: a start that failed part-way cannot be tried again, and no document can be made after it.
bool startObXml();

// These never give an empty pointer: `isLoaded` tells whether they succeeded.

/// A document of one element, which lies in the namespace unless that is empty.
ObXmlDocumentPtr createObXmlDocument(std::string_view rootName, std::string_view namespaceUri = {});

/// Parses a local file, and nothing that it refers to. Even a warning is a failure, which sets `errorText`.
ObXmlDocumentPtr loadObXmlDocument(const std::filesystem::path& path);
ObXmlDocumentPtr loadObXmlDocument(const std::filesystem::path& path, std::string& errorText);
