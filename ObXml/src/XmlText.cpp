/*
 * Converts between UTF-8 and the library's UTF-16, cleans text so that it can stand in XML, and
 * parses values. Malformed characters are replaced, not refused, and the cleaners for comments and
 * instructions run LegalText before they break up forbidden pairs. The numeric parsers all lead to
 * one integer or one double conversion.
 */
#include "XmlText.h"

#include <utf8cpp/utf8.h>
#include <xercesc/util/XMLChar.hpp>

#include <clocale>
#include <cstdlib>

using xercesc::XMLChar1_0;

namespace ObXml {
namespace {

constexpr char16_t Replacement = u'\uFFFD';

bool StartsWithSurrogatePair(std::u16string_view text)
{
    return text.size() >= 2 && (text[0] & 0xFC00) == 0xD800 && (text[1] & 0xFC00) == 0xDC00;
}

/// Puts a blank between the two characters wherever they stand together.
std::u16string Separated(std::u16string_view text, char16_t first, char16_t second)
{
    std::u16string separated;
    for (const char16_t c : text)
    {
        // Looks at the result so far, so runs are split throughout: "---" becomes "- - -".
        if (c == second && separated.ends_with(first))
            separated += u' ';
        separated += c;
    }
    return separated;
}

} // namespace

std::u16string ToWide(std::string_view text)
{
    // The library throws for a sequence that the end of the text cuts off, so the text gets a last character to spare.
    std::string padded = std::string(text) + ' ', valid;
    utf8::replace_invalid(padded.begin(), padded.end(), std::back_inserter(valid));
    std::u16string wide;
    // Leaves out the blank that was added above.
    utf8::utf8to16(valid.begin(), valid.end() - 1, std::back_inserter(wide));
    return wide;
}

std::string ToNarrow(const char16_t* text)
{
    // Cleaned first because utf16to8 throws on a lone surrogate.
    const std::u16string valid = LegalText(text ? text : u"");
    std::string narrow;
    utf8::utf16to8(valid.begin(), valid.end(), std::back_inserter(narrow));
    return narrow;
}

std::u16string LegalText(std::u16string_view text)
{
    std::u16string legal(text);
    for (size_t at = 0; at < legal.size(); ++at)
    {
        // A valid pair is skipped whole, since each half alone would fail the character test and
        // be replaced.
        if (StartsWithSurrogatePair(text.substr(at)))
            ++at;
        else if (!XMLChar1_0::isXMLChar(legal[at]))
            legal[at] = Replacement;
    }
    return legal;
}

std::u16string LegalName(std::u16string_view name)
{
    std::u16string legal(name);
    for (char16_t& c : legal)
        if (!XMLChar1_0::isXMLChar(c) || !XMLChar1_0::isNameChar(c) || c == Replacement)
            c = u'_';
    // Comes after the replacements: "1st" becomes "_1st", and an empty name becomes "_".
    if (legal.empty() || !XMLChar1_0::isFirstNameChar(legal.front()))
        legal.insert(0, 1, u'_');
    return legal;
}

std::u16string LegalComment(std::u16string_view text)
{
    std::u16string legal = Separated(LegalText(text), u'-', u'-');
    // A final hyphen would run into the mark that closes the comment.
    if (legal.ends_with(u'-'))
        legal += u' ';
    return legal;
}

std::u16string LegalInstructionData(std::u16string_view data)
{
    return Separated(LegalText(data), u'?', u'>');
}

uint16_t ParseValue(const std::string& text, uint16_t fallback)
{
    return static_cast<uint16_t>(ParseValue(text, uint32_t{fallback}));
}

uint32_t ParseValue(const std::string& text, uint32_t fallback)
{
    // Parsed as a signed 64-bit number and cut to 32 bits, so "-1" gives 4294967295. A text such
    // as "abc" gives 0, not the fallback.
    return text.empty() ? fallback : static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

bool ParseValue(const std::string& text, bool fallback)
{
    // Only the first character counts: "Yes" and "true" are true, "on" is false.
    return text.empty() ? fallback : std::string_view("1TYty").find(text.front()) != std::string_view::npos;
}

float ParseValue(const std::string& text, float fallback)
{
    return static_cast<float>(ParseValue(text, double{fallback}));
}

double ParseValue(const std::string& text, double fallback)
{
    // The host's locale may have a decimal comma.
    static const locale_t plainLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return text.empty() ? fallback : strtod_l(text.c_str(), nullptr, plainLocale);
}

} // namespace ObXml
