#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

/// The lines of a file descriptor, read a large block at a time. Before a read that would have to wait for more
/// input, it calls `beforeWaiting`.
class InputLines
{
public:
    enum class State
    {
        Whole,
        TooLong,
        NoMoreInput
    };

    InputLines(int descriptor, size_t maxLength, std::function<void()> beforeWaiting);

    /// Consumes a line of any length, but keeps no more than `maxLength` characters of it, and not its line feed.
    /// A last line without one counts, unless the input failed.
    State Read(std::string& line);

private:
    /// False at the end of the input, or when it cannot be read.
    bool Refill();

    int m_descriptor;
    size_t m_maxLength;
    std::function<void()> m_beforeWaiting;
    bool m_failed = false;
    std::array<char, 64 * 1024> m_buffer{};
    size_t m_begin = 0;
    size_t m_end = 0;
};
