#include "InputLines.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

InputLines::InputLines(int descriptor, size_t maxLength, std::function<void()> beforeWaiting)
    : m_descriptor(descriptor), m_maxLength(maxLength), m_beforeWaiting(std::move(beforeWaiting))
{}

InputLines::State InputLines::Read(std::string& line)
{
    line.clear();
    State state = State::Whole;
    for (;;)
    {
        if (m_begin == m_end && !Refill())
            return line.empty() || m_failed ? State::NoMoreInput : state;

        const char* begin = m_buffer.data() + m_begin;
        const size_t available = m_end - m_begin;
        const auto* feed = static_cast<const char*>(std::memchr(begin, '\n', available));
        const size_t length = feed ? static_cast<size_t>(feed - begin) : available;
        const size_t kept = std::min(length, m_maxLength - line.size());
        line.append(begin, kept);
        if (kept < length)
            state = State::TooLong;
        m_begin += feed ? length + 1 : length;
        if (feed)
            return state;
    }
}

bool InputLines::Refill()
{
    // With a zero timeout, poll() only tells whether a read would return at once: with data, at the end of the input
    // or with an error. The C library's input stream cannot be asked what it holds already, so lines are read here,
    // in a buffer of our own, and only an empty buffer makes the question arise.
    pollfd input = {.fd = m_descriptor, .events = POLLIN, .revents = 0};
    if (poll(&input, 1, 0) != 1)
        m_beforeWaiting();

    for (;;)
    {
        const ssize_t count = read(m_descriptor, m_buffer.data(), m_buffer.size());
        if (count >= 0)
        {
            m_begin = 0;
            m_end = static_cast<size_t>(count);
            return count > 0;
        }
        if (errno != EINTR)
        {
            m_failed = true;
            return false;
        }
    }
}
