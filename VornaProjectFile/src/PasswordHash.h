#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Tav::OpxFile {

/// All that a file keeps of its password.
struct PasswordHash
{
    std::array<uint8_t, 16> Salt{};
    std::array<uint8_t, 32> Hash{};

    /// With a new random salt.
    static PasswordHash Of(std::string_view password);

    bool Matches(std::string_view password) const;
};

} // namespace Tav::OpxFile
