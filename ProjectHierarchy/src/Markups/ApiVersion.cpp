/*
 * Picks the lower of the server's packed version and ClientApiVersion, which also stands in when
 * there is no connection or the query fails.
 */
#include "ProjectHierarchy/Markups/ApiVersion.h"

#include <algorithm>

namespace Tav::ProjHier::Markups {

uint64_t NegotiateApiVersion(IfcConnection* connection)
{
    uint16_t major = 0, minor = 0, patch = 0;
    if (!connection || !connection->GetServerVersion(major, minor, patch).IsOk())
        return ClientApiVersion;
    return std::min(PackVersion(major, minor, patch), ClientApiVersion);
}

} // namespace Tav::ProjHier::Markups
