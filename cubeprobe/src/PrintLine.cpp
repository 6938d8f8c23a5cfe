#include "PrintLine.h"

#include <cstdarg>
#include <cstdio>

void PrintLine(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    flockfile(stdout);
    std::vprintf(format, arguments);
    std::putchar('\n');
    std::fflush(stdout);
    funlockfile(stdout);
    va_end(arguments);
}
