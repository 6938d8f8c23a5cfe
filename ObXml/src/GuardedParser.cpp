#include "GuardedParser.h"

#include "ObXml/ObXmlDocument.h"
#include "XercesLibrary.h"
#include "XmlText.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <fstream>
#include <map>
#include <unordered_set>

using namespace xercesc;

namespace {

/// Logs whatever the parser reports, and ends the parse with it.
class CustomXercesErrorHandler : public HandlerBase
{
public:
    void warning(const SAXParseException& problem) override { fatalError(problem); }
    void error(const SAXParseException& problem) override { fatalError(problem); }

    void fatalError(const SAXParseException& problem) override
    {
        ObXml::Log("XML error: line %lu, column %lu: '%s'\n", problem.getLineNumber(), problem.getColumnNumber(),
                   ObXml::ToNarrow(problem.getMessage()).c_str());
        // Not a plain copy, which would lie in the memory of the parse that it ends.
        throw SAXParseException(problem.getMessage(), problem.getPublicId(), problem.getSystemId(),
                                problem.getLineNumber(), problem.getColumnNumber());
    }
};

} // namespace

namespace ObXml {
namespace {

constexpr size_t MaxEntityExpansions = 10000;
constexpr size_t MaxEntityLength = 256;

/// The memory of one parse and its tree. It frees what the library loses when an error ends a parse.
class ParseMemory : public MemoryManager
{
public:
    ~ParseMemory() override
    {
        for (void* block : m_blocks)
            ::operator delete(block);
    }

    void* allocate(XMLSize_t size) override { return *m_blocks.insert(::operator new(size)).first; }

    void deallocate(void* block) override
    {
        m_blocks.erase(block);
        ::operator delete(block);
    }

    /// Exceptions outlive the parse.
    MemoryManager* getExceptionMemoryManager() override { return XMLPlatformUtils::fgMemoryManager; }

private:
    std::unordered_set<void*> m_blocks;
};

class GuardedParser : public XercesDOMParser
{
public:
    explicit GuardedParser(MemoryManager& memory) : XercesDOMParser(nullptr, &memory)
    {
        setValidationScheme(Val_Never);
        setDoNamespaces(false);
        setDoSchema(false);
        setLoadExternalDTD(false);
        setDisableDefaultEntityResolution(true);
        setCreateEntityReferenceNodes(false);
        setErrorHandler(&m_errorHandler);
        m_limits.setEntityExpansionLimit(MaxEntityExpansions);
        setSecurityManager(&m_limits);
    }

private:
    // The library searches and writes a tree by recursion.
    void startElement(const XMLElementDecl& element, unsigned uriId, const XMLCh* prefix,
                      const RefVectorOf<XMLAttr>& attributes, XMLSize_t attributeCount, bool isEmpty,
                      bool isRoot) override
    {
        if (++m_depth > ObXmlDocument::MaxDepth)
            Refuse(u"elements are nested too deeply");
        XercesDOMParser::startElement(element, uriId, prefix, attributes, attributeCount, isEmpty, isRoot);
    }

    void endElement(const XMLElementDecl& element, unsigned uriId, bool isRoot, const XMLCh* prefix) override
    {
        --m_depth;
        XercesDOMParser::endElement(element, uriId, isRoot, prefix);
    }

    // The library would keep a text of the content model, which it builds by recursion, one level for each name.
    void elementDecl(const DTDElementDecl&, bool) override {}

    // Refused before it is read: the library expands the entities in a default without limit, goes through the whole
    // list for every element, and copies the defaults into each.
    void startAttList(const DTDElementDecl&) override { Refuse(u"attribute lists are not supported"); }

    // The library counts expansions but not their lengths, and takes a large buffer for each level of nesting.
    void entityDecl(const DTDEntityDecl& entity, bool isParameter, bool isIgnored) override
    {
        if (isParameter)
            Refuse(u"parameter entities are not supported");
        m_entityLengths.emplace(entity.getName(), ExpandedLength(entity.getValue() ? entity.getValue() : u""));
        XercesDOMParser::entityDecl(entity, isParameter, isIgnored);
    }

    /// The length of an entity's text together with all that it refers to, which must have been declared before.
    size_t ExpandedLength(std::u16string_view text)
    {
        size_t length = text.size();
        for (size_t at = text.find(u'&'); at != text.npos; at = text.find(u'&', at + 1))
        {
            const std::u16string name(text.substr(at + 1, text.find(u';', at) - at - 1));
            if (const auto known = m_entityLengths.find(name); known != m_entityLengths.end())
                length += known->second;
            else if (!name.starts_with(u'#'))
                Refuse(u"an entity refers to one that is not declared before it");
            if (length > MaxEntityLength)
                break;
        }
        if (length > MaxEntityLength)
            Refuse(u"an entity is too long");
        return length;
    }

    void Refuse(const char16_t* reason)
    {
        m_errorHandler.fatalError(SAXParseException(reason, *getScanner()->getLocator()));
    }

    CustomXercesErrorHandler m_errorHandler;
    SecurityManager m_limits;
    int m_depth = 0;
    std::map<std::u16string, size_t> m_entityLengths{{u"amp", 1}, {u"apos", 1}, {u"gt", 1}, {u"lt", 1}, {u"quot", 1}};
};

/// Given a path, the library would take it for a URL if it can, and pass it through the locale's code page.
std::string ReadLocalFile(const std::filesystem::path& path)
{
    // Only a regular file has a size, so a pipe or a device is never opened.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    std::string bytes(error ? 0 : size, '\0');
    if (error || !std::ifstream(path, std::ios::binary).read(bytes.data(), std::ssize(bytes)))
        throw SAXException(ToWide("unable to open primary document entity '" + path.string() + "'").c_str());
    return bytes;
}

} // namespace

std::shared_ptr<DOMDocument> ParseFile(const std::filesystem::path& path)
{
    const std::string bytes = ReadLocalFile(path);
    const auto memory = std::make_shared<ParseMemory>();
    GuardedParser parser(*memory);
    parser.parse(
        MemBufInputSource(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), ToWide(path.string()).c_str()));
    return {parser.adoptDocument(), [memory](DOMDocument* tree) { tree->release(); }};
}

} // namespace ObXml
