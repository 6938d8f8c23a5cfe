#include "CoreUtils/Status.h"

#include <cstring>

namespace Tav {

Status::Status(int32_t code, const char* message, const char* function, const char* file, int32_t line)
    : Status(code, std::string_view(message ? message : ""), function, file, line)
{}

Status::Status(int32_t code, std::string_view message, const char* function, const char* file, int32_t line)
    : m_code(code), m_function(function ? function : "UnknownFunction"), m_file(file ? file : "UnknownFile"),
      m_line(line)
{
    m_message[message.copy(m_message, sizeof m_message - 1)] = '\0';
    m_extra[0] = '\0';
    m_extraShort[0] = '\0';
}

std::string_view Status::GetFunction() const
{
    // In a signature, the name runs from the blank after the result type to the parameter list.
    const std::string_view signature = m_function;
    constexpr std::string_view anonymous = "(anonymous namespace)";
    size_t start = 0;
    int templateDepth = 0;
    for (size_t at = 0; at < signature.size(); ++at)
    {
        const char c = signature[at];
        if (signature.substr(at).starts_with(anonymous))
            at += anonymous.size() - 1;
        else if (c == '<' || c == '>')
            templateDepth += c == '<' ? 1 : -1;
        else if (c == ' ' && templateDepth == 0)
            start = at + 1;
        else if (c == '(' && templateDepth == 0)
            return signature.substr(start, at - start);
    }
    return signature;
}

void Status::Prepend(const char* text)
{
    if (!text)
        return;
    const size_t added = std::strlen(text);
    const size_t present = std::strlen(m_message);
    if (added + present >= sizeof m_message)
        return;
    std::memmove(m_message + added, m_message, present + 1);
    std::memmove(m_message, text, added);
}

} // namespace Tav
