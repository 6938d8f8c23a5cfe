#include "CoreUtils/String.h"

#include "FormatArguments.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Tav {

String::String(String&& other) noexcept
    : m_buffer(std::move(other.m_buffer)), m_capacity(std::exchange(other.m_capacity, 0))
{}

String& String::operator=(const String& other)
{
    if (this != &other)
        Assign(other.c_str());
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    m_buffer = std::move(other.m_buffer);
    m_capacity = std::exchange(other.m_capacity, 0);
    return *this;
}

void String::Assign(const char* text)
{
    const uint64_t length = text ? std::strlen(text) : 0;
    if (length == 0)
    {
        m_buffer.reset();
        m_capacity = 0;
        return;
    }
    Grow(length);
    // The text may be the tail of this very buffer.
    std::memmove(m_buffer.get(), text, length + 1);
}

const char* String::Format(uint64_t minSize, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatArguments(format, arguments);
    va_end(arguments);

    Grow(std::max<uint64_t>({minSize, 1024, text.size()}));
    std::memcpy(m_buffer.get(), text.c_str(), text.size() + 1);
    return m_buffer.get();
}

void String::Grow(uint64_t capacity)
{
    if (m_capacity >= capacity)
        return;
    m_buffer = std::make_unique_for_overwrite<char[]>(capacity + 1);
    m_capacity = capacity;
}

} // namespace Tav
