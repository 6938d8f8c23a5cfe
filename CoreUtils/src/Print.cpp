#include "CoreUtils/Print.h"

#include "FormatArguments.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Tav {

namespace {
thread_local std::string* diversion = nullptr;
}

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
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatArguments(format, arguments);
    va_end(arguments);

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
