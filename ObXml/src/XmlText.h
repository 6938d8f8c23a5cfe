#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ObXml {

/// What is not valid in the one encoding becomes U+FFFD in the other. A null text is empty.
std::u16string ToWide(std::string_view text);
std::string ToNarrow(const char16_t* text);

/// The nearest text that XML allows in each of these places.
std::u16string LegalText(std::u16string_view text);
std::u16string LegalName(std::u16string_view name);
std::u16string LegalComment(std::u16string_view text);
std::u16string LegalInstructionData(std::u16string_view data);

/// The value that a text stands for, or the fallback when the text is empty.
uint16_t ParseValue(const std::string& text, uint16_t fallback);
uint32_t ParseValue(const std::string& text, uint32_t fallback);
bool ParseValue(const std::string& text, bool fallback);
float ParseValue(const std::string& text, float fallback);
double ParseValue(const std::string& text, double fallback);

} // namespace ObXml
