#pragma once

#include <string>

/// While one lives, the lines that the readers print on this thread are appended to `lines` instead of going to
/// standard output, so that a caller that reads faces on several threads at once can print them in its own order.
class DivertedLines
{
public:
    explicit DivertedLines(std::string& lines);
    ~DivertedLines();
    DivertedLines(const DivertedLines&) = delete;
    DivertedLines& operator=(const DivertedLines&) = delete;

private:
    std::string* m_outer;
};
