#pragma once

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace Tav::OpxVistrel {

/// The number that a text begins with, after any white space and whatever the locale: "12px" is 12. Like `std::stod`
/// and its kin it throws std::invalid_argument or std::out_of_range, and wraps a negative number into an unsigned type.
template <class T>
T LeadingNumber(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
    const bool wraps = std::is_unsigned_v<T> && text.starts_with('-');
    if (wraps || (text.starts_with('+') && !text.starts_with("+-")))
        text.remove_prefix(1);

    T number{};
    const std::errc error = std::from_chars(text.data(), text.data() + text.size(), number).ec;
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("A number is out of range.");
    if (error != std::errc())
        throw std::invalid_argument("A text does not begin with a number.");
    return wraps ? T{} - number : number;
}

} // namespace Tav::OpxVistrel
