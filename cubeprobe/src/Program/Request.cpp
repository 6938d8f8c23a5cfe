#include "Request.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// An item is followed by white space or by the line's terminator, so the C parsers stop within it.

bool ParseNumber(std::string_view item, int& number)
{
    char* end = nullptr;
    const long long value = std::strtoll(item.data(), &end, 10);
    number = static_cast<int>(value);
    return end != item.data() && std::in_range<int>(value);
}

bool ParseNumber(std::string_view item, float& number)
{
    char* end = nullptr;
    errno = 0;
    number = std::strtof(item.data(), &end);
    return end != item.data() && !(errno == ERANGE && std::isinf(number));
}

} // namespace

std::optional<Request> ParseRequest(const std::string& line)
{
    std::array<std::string_view, 6> items;
    auto position = line.begin();
    for (std::string_view& item : items)
    {
        const auto start = std::find_if_not(position, line.end(), IsSpace);
        position = std::find_if(start, line.end(), IsSpace);
        if (start == position)
            return std::nullopt;
        item = {start, position};
    }

    Request request{std::string(items[0]), std::string(items[1])};
    if (ParseNumber(items[2], request.face) && ParseNumber(items[3], request.u) && ParseNumber(items[4], request.v) &&
        ParseNumber(items[5], request.n))
        return request;
    return std::nullopt;
}
