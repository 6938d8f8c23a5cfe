#pragma once

#include <CoreUtils/Status.h>

#include <string>

namespace Tav::InternalUtils {

/// A new random UUID, as 8-4-4-4-12 lower-case digits.
std::string GenerateUuidString();

/// Throws a std::exception for a text that is not UTF-8. The XML wrapper does not need it: its narrow calls take UTF-8.
std::u16string Utf8ToWide(std::string_view text);

/// Changes 'A' to 'Z' only, whatever the locale.
std::string ToLower(std::string_view text);

/// Standard Base64 with padding. An empty input fails.
Status Base64Encode(const std::string& input, std::string& output);

} // namespace Tav::InternalUtils
