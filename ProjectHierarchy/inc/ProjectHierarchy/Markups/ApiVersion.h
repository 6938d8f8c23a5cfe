#pragma once

#include "ProjectHierarchy/IfcConnection.h"

#include <cstdint>

namespace Tav::ProjHier::Markups {

/// Packed versions compare as plain numbers.
constexpr uint64_t PackVersion(uint16_t major, uint16_t minor, uint16_t patch)
{
    return (uint64_t{major} << 32) + (uint64_t{minor} << 16) + patch;
}

inline constexpr uint64_t ClientApiVersion = PackVersion(2, 0, 0);

/// From this version on, the keys of a record are the names of its members.
inline constexpr uint64_t MemberKeysApiVersion = PackVersion(1, 7, 0);

/// The older of the client's and the server's version; the client's when there is no server to tell.
uint64_t NegotiateApiVersion(IfcConnection* connection);

} // namespace Tav::ProjHier::Markups
