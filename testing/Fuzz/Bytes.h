/*
 * Carries raw bytes between strings and Tav::Array with explicit lengths, so zero bytes inside the
 * data do not end it.
 */
#pragma once

#include <CoreUtils/Array.h>

#include <string>

namespace Fuzz {

inline Tav::Array ToArray(std::string_view bytes)
{
    return Tav::Array::CopyOf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

inline std::string ToString(std::span<const uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}

} // namespace Fuzz
