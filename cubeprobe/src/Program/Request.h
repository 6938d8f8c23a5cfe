#pragma once

#include <optional>
#include <string>

/// One line of input: "id scan face u v n".
struct Request
{
    std::string id;
    std::string scan;
    int face = -1;
    float u = 0;
    float v = 0;
    int n = 0;
};

/// Nothing when the line has fewer than six items, or when a number is missing or too large for its type.
/// Further items, and whatever follows a number within its item, are ignored.
std::optional<Request> ParseRequest(const std::string& line);
