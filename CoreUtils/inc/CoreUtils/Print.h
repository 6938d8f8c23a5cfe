#pragma once

#include <string>

namespace Tav {

/// A printf-style text of any length.
[[gnu::format(printf, 1, 2)]] std::string FormatText(const char* format, ...);

/// Writes a printf-style text to standard output in one piece and flushes it, so that the lines of jobs that run
/// at once never mix. The format brings its own line feed.
[[gnu::format(printf, 1, 2)]] void Print(const char* format, ...);

/// While it lives, what this thread prints is appended to `sink` instead.
class PrintDiversion
{
public:
    explicit PrintDiversion(std::string& sink);
    ~PrintDiversion();
    PrintDiversion(const PrintDiversion&) = delete;
    PrintDiversion& operator=(const PrintDiversion&) = delete;

private:
    std::string* m_outer;
};

} // namespace Tav
