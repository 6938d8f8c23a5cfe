#pragma once

#include <cstdarg>
#include <string>

namespace Tav {

/// `FormatText` for a variadic function's own arguments.
[[gnu::format(printf, 1, 0)]] std::string FormatArguments(const char* format, va_list arguments);

} // namespace Tav
