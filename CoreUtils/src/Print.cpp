#include "CoreUtils/Print.h"

#include "FormatArguments.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

namespace Tav {

namespace {
// In the static block, which every thread gets when it starts: a copy made on first use could fail for want of
// memory, and that would end the process.
[[gnu::tls_model("initial-exec")]] thread_local std::string* diversion = nullptr;
} // namespace

std::string FormatArguments(const char* format, va_list arguments)
{
    va_list measured;
    va_copy(measured, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measured);
    va_end(measured);

    std::string text(std::max(length, 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

std::string FormatText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatArguments(format, arguments);
    va_end(arguments);
    return text;
}

void Print(const char* format, ...)
{
    // A line that fits here needs no memory from the heap, so a job that ran out of it can still say so.
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    va_list measured;
    va_copy(measured, arguments);
    const int length = std::vsnprintf(line, sizeof line, format, measured);
    va_end(measured);
    std::string longer;
    if (length >= static_cast<int>(sizeof line))
        longer = FormatArguments(format, arguments);
    va_end(arguments);
    const std::string_view text = longer.empty() ? std::string_view(line, std::max(length, 0)) : longer;

    if (diversion)
    {
        *diversion += text;
        return;
    }
    flockfile(stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    funlockfile(stdout);
}

PrintDiversion::PrintDiversion(std::string& sink) : m_outer(std::exchange(diversion, &sink)) {}

PrintDiversion::~PrintDiversion()
{
    diversion = m_outer;
}

} // namespace Tav
