#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Tav {

/// Owned, NUL-terminated UTF-8 text. A null text and an empty text are the same thing.
class String
{
public:
    String() = default;
    String(const char* text) { Assign(text); }
    String(const std::string& text) { Assign(text.c_str()); }
    String(const String& other) { Assign(other.c_str()); }
    String(String&& other) noexcept;
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;

    /// Keeps the buffer when the text fits; the empty text frees it.
    void Assign(const char* text);

    /// Replaces the text by a printf-style one, in a buffer of at least max(minSize, 1024) characters.
    [[gnu::format(printf, 3, 4)]] const char* Format(uint64_t minSize, const char* format, ...);

    const char* c_str() const { return m_buffer ? m_buffer.get() : ""; }
    std::string str() const { return c_str(); }
    std::string_view View() const { return c_str(); }
    bool IsEmpty() const { return *c_str() == '\0'; }
    uint64_t Length() const { return View().size(); }

    bool operator==(const String& other) const { return View() == other.View(); }
    bool operator==(const char* text) const { return View() == (text ? text : ""); }

private:
    /// The text is lost when a larger buffer is needed.
    void Grow(uint64_t capacity);

    std::unique_ptr<char[]> m_buffer;
    uint64_t m_capacity = 0;
};

/// A borrowed NUL-terminated text, for parameters: it accepts a C text (null too), a std::string or a String.
class TextRef
{
public:
    TextRef(const char* text) : m_text(text) {}
    TextRef(const std::string& text) : m_text(text.c_str()) {}
    TextRef(const String& text) : m_text(text.c_str()) {}

    bool IsNull() const { return m_text == nullptr; }
    const char* c_str() const { return m_text ? m_text : ""; }
    std::string str() const { return c_str(); }
    std::string_view View() const { return c_str(); }

private:
    const char* m_text;
};

} // namespace Tav
