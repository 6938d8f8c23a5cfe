/*
 * Implements documents on top of a Xerces tree, together with the functions that create and load
 * them. MakeDocument starts the library, runs a callback that builds or parses a tree, and turns
 * most library exceptions into an error text and a document that is not loaded. The document
 * shares its tree with the node wrappers it hands out, so the tree lives until the last holder
 * lets go. Writing checks the depth, serialises into memory and only then touches the file.
 */
#include "ObXml/ObXmlDocument.h"

#include "AttributeOrder.h"
#include "GuardedParser.h"
#include "ObXmlNodeXercesImpl.h"
#include "XercesLibrary.h"
#include "XmlText.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <fstream>

using namespace ObXml;
using namespace xercesc;

namespace {

using Node = ObXmlNodeXercesImpl;

DOMImplementation& LoadAndSave()
{
    return *DOMImplementationRegistry::getDOMImplementation(u"LS");
}

// Walks siblings in a loop and children by recursion, so a long list costs no stack and a deep
// tree is given up as soon as the levels run out. With 2 levels a root and its child pass, while a
// grandchild is met at level 0 and gives false.
bool FitsInDepth(const DOMElement* element, int levels)
{
    for (; element; element = element->getNextElementSibling())
        if (levels == 0 || !FitsInDepth(element->getFirstElementChild(), levels - 1))
            return false;
    return true;
}

/// The file is written here and not by the library, which does not report every failed write.
bool Serialize(const DOMDocument& tree, const std::filesystem::path& path)
{
    MemBufFormatTarget text;
    const Released<DOMLSOutput> output(LoadAndSave().createLSOutput());
    output->setEncoding(u"UTF-8");
    output->setByteStream(&text);
    const Released<DOMLSSerializer> serializer(LoadAndSave().createLSSerializer());
    serializer->getDomConfig()->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    if (!serializer->write(&tree, output.get()))
        return false;

    // Opened only after the whole text is in memory, so a serialisation that fails leaves an
    // existing file untouched.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(text.getRawBuffer()), static_cast<std::streamsize>(text.getLen()));
    // Closing flushes what is still buffered, so the state read afterwards covers the last bytes
    // too.
    file.close();
    return file.good();
}

class ObXmlDocumentXercesImpl final : public ObXmlDocument
{
public:
    /// Without a tree, the document is not loaded.
    explicit ObXmlDocumentXercesImpl(Node::Tree tree) : m_loaded(tree != nullptr), m_tree(std::move(tree)) {}

    bool isLoaded() const override { return m_loaded; }
    // Drops only the document's own share; wrapped nodes keep the tree alive. isLoaded stays as it
    // was, while the other methods find no tree.
    void release() override { m_tree.reset(); }

    ObXmlNodePtr getRootNode() const override
    {
        return m_tree ? Node::Wrap(m_tree, m_tree->getDocumentElement()) : nullptr;
    }

    ObXmlNodePtr createWideElementWithText(std::u16string_view name, std::u16string_view text) override
    {
        return m_tree ? Node::CreateElement(m_tree, name, text) : nullptr;
    }

    ObXmlNodePtr createComment(std::string_view text) override
    {
        return m_tree ? Node::Wrap(m_tree, m_tree->createComment(LegalComment(ToWide(text)).c_str())) : nullptr;
    }

    bool appendToDocument(const ObXmlNodePtr& node) override { return m_tree && Node::Insert(*m_tree, node); }

    bool insertBeforeInDocument(const ObXmlNodePtr& node, const ObXmlNodePtr& reference) override
    {
        // A null reference is refused here because Insert would take it as a request to append at
        // the end.
        DOMNode* before = Node::Unwrap(reference);
        return m_tree && before && Node::Insert(*m_tree, node, before);
    }

    ObXmlNodePtr createProcessingInstruction(std::string_view target, std::string_view data) override;
    std::string getStringValue(const ObXmlNodePtr& context, std::string_view path,
                               std::string_view fallback) const override;
    bool writeFile(const std::filesystem::path& path) const override;

private:
    const bool m_loaded;
    Node::Tree m_tree;
};

ObXmlNodePtr ObXmlDocumentXercesImpl::createProcessingInstruction(std::string_view target, std::string_view data)
{
    // The target "xml" is reserved for the declaration.
    const std::u16string name = LegalName(ToWide(target));
    // The comparison ignores case, so "XML" is refused as well, and it looks at the name after
    // cleaning.
    if (!m_tree || XMLString::compareIStringASCII(name.c_str(), u"xml") == 0)
        return nullptr;
    return Node::Wrap(m_tree,
                      m_tree->createProcessingInstruction(name.c_str(), LegalInstructionData(ToWide(data)).c_str()));
}

std::string ObXmlDocumentXercesImpl::getStringValue(const ObXmlNodePtr& context, std::string_view path,
                                                    std::string_view fallback) const
{
    const DOMNode* start = Node::Unwrap(context);
    if (!m_tree || !start)
        return std::string(fallback);
    try
    {
        const Released<DOMXPathResult> result(
            m_tree->evaluate(ToWide(path).c_str(), start, nullptr, DOMXPathResult::FIRST_ORDERED_NODE_TYPE, nullptr));
        const DOMNode* match = result->getNodeValue();
        // The text of all descendants is joined, unlike in a node's getText: an element with the
        // text "x" and a child holding "y" gives "xy". A match without text gives an empty string,
        // not the fallback.
        return match ? ToNarrow(match->getTextContent()) : std::string(fallback);
    }
    catch (const DOMException& error)
    {
        throw std::invalid_argument("XML path '" + std::string(path) + "': " + ToNarrow(error.getMessage()));
    }
}

bool ObXmlDocumentXercesImpl::writeFile(const std::filesystem::path& path) const
{
    try
    {
        // The depth is checked first because the serialiser recurses, and appending nodes sets no
        // limit to the depth of a tree.
        if (m_tree && FitsInDepth(m_tree->getDocumentElement(), MaxDepth) && Serialize(*m_tree, path))
            return true;
    }
    catch (const OutOfMemoryException&)
    {
        Log("ObXmlDocumentXercesImpl::writeFile(%s) gets OutOfMemoryException", path.c_str());
        return false;
    }
    catch (const DOMException& error)
    {
        Log("ObXmlDocumentXercesImpl::writeFile(%s) gets DOMException, the code is %d", path.c_str(), error.code);
        return false;
    }
    catch (...)
    {
        // Reported below, like a failure without an exception.
    }
    Log("ObXmlDocumentXercesImpl::writeFile(%s) gets an error occurred", path.c_str());
    return false;
}

/// The document around the tree that `makeTree` gives, or one that is not loaded if that throws.
ObXmlDocumentPtr MakeDocument(std::string& errorText, const auto& makeTree)
{
    const auto report = [&](const char* kind, const auto& error) {
        errorText = ToNarrow(error.getMessage());
        Log("Xerces %s: %s\n", kind, errorText.c_str());
    };

    Node::Tree tree;
    try
    {
        if (InitializeXerces())
            tree = makeTree();
        else
            errorText = "The XML library could not be initialised.";
    }
    catch (const XMLException& error)
    {
        report("XML exception", error);
    }
    catch (const DOMException& error)
    {
        report("DOM exception", error);
    }
    catch (const SAXException& error)
    {
        report("exception", error);
    }
    catch (const OutOfMemoryException&)
    {
        // Running out of memory says nothing about the input, so it leaves as an exception and not
        // as a document that is not loaded.
        throw std::bad_alloc();
    }
    return std::make_shared<ObXmlDocumentXercesImpl>(tree);
}

} // namespace

bool startObXml()
{
    return InitializeXerces();
}

ObXmlDocumentPtr createObXmlDocument(std::string_view rootName, std::string_view namespaceUri)
{
    std::string errorText;
    return MakeDocument(errorText, [&] {
        Released<DOMDocument> tree(LoadAndSave().createDocument());
        const std::u16string uri = LegalText(ToWide(namespaceUri));
        DOMElement* root =
            tree->createElementNS(uri.empty() ? nullptr : uri.c_str(), LegalName(ToWide(rootName)).c_str());
        // Has to come before the first attribute is set, since it replaces the element's attribute
        // map.
        KeepAttributeOrder(*root);
        tree->appendChild(root);
        // The owner converts to the shared tree and brings its releaser along; until then it frees
        // the document if a step above throws.
        return tree;
    });
}

ObXmlDocumentPtr loadObXmlDocument(const std::filesystem::path& path)
{
    std::string errorText;
    return loadObXmlDocument(path, errorText);
}

ObXmlDocumentPtr loadObXmlDocument(const std::filesystem::path& path, std::string& errorText)
{
    return MakeDocument(errorText, [&] { return ParseFile(path); });
}
