#pragma once

/// Writes a printf-style text and a line feed to standard output, and flushes them; or appends them where
/// `DivertedLines` sends this thread's lines. Other threads' output cannot come between the two.
[[gnu::format(printf, 1, 2)]] void PrintLine(const char* format, ...);
