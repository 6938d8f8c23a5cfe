#include "PrintLine.h"

#include "cubeprobe/DivertedLines.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {

/// In the static block, which a thread gets with its start.
[[gnu::tls_model("initial-exec")]] thread_local std::string* diverted = nullptr;

} // namespace

DivertedLines::DivertedLines(std::string& lines) : m_outer(std::exchange(diverted, &lines)) {}

DivertedLines::~DivertedLines()
{
    diverted = m_outer;
}

void PrintLine(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    if (diverted)
    {
        va_list again;
        va_copy(again, arguments);
        const int size = std::vsnprintf(nullptr, 0, format, again);
        va_end(again);
        if (size >= 0)
        {
            const size_t start = diverted->size();
            diverted->resize(start + static_cast<size_t>(size) + 1);
            std::vsnprintf(diverted->data() + start, static_cast<size_t>(size) + 1, format, arguments);
            diverted->back() = '\n';
        }
        va_end(arguments);
        return;
    }
    flockfile(stdout);
    std::vprintf(format, arguments);
    std::putchar('\n');
    std::fflush(stdout);
    funlockfile(stdout);
    va_end(arguments);
}
