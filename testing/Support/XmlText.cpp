/*
 * Splits an XML file at its angle brackets and joins the pieces again in a uniform form, without
 * checking that it is well formed.
 */
#include "Support/XmlText.h"

#include "Support/Files.h"

#include <algorithm>
#include <sstream>

namespace Testing {

std::string ReadXmlText(const std::filesystem::path& path)
{
    std::istringstream in(ReadFile(path));
    std::string line;
    // Each turn takes the text up to a tag, then the tag without its brackets. Text after the last
    // tag is dropped.
    for (std::string text, tag; std::getline(in, text, '<') && std::getline(in, tag, '>');)
    {
        if (text.find_first_not_of(" \r\n") != std::string::npos)
            line += text;
        std::replace(tag.begin(), tag.end(), '"', '\'');
        if (tag.starts_with('/'))
            line += "</>";
        else if (tag.ends_with('/'))
            line += '<' + tag.substr(0, tag.size() - 1) + "></>";
        else if (!tag.starts_with("?xml "))
            line += '<' + tag + '>';
    }
    return line;
}

} // namespace Testing
