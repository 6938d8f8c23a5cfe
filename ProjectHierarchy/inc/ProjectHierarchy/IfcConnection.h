#pragma once

#include <CoreUtils/ArrayContainer.h>
#include <CoreUtils/IfcDataAccess.h>
#include <CoreUtils/PropertyContainer.h>

namespace Tav {

/// The way to a project: named requests with property trees, and handles on the project's resources.
/// All objects reached from one project share its connection. A reply means something only after a success.
class IfcConnection
{
public:
    /// The code of a failure to read a resource that was never stored.
    static constexpr int32_t AbsentCode = -3;

    /// The code of a failure to read what was stored: it is cut short, altered or unreadable.
    static constexpr int32_t DamagedCode = -4;

    virtual ~IfcConnection() = default;

    virtual Status GetServerVersion(uint16_t& major, uint16_t& minor, uint16_t& patch) = 0;

    /// False when the version cannot be had.
    bool IsServerVersionAtLeast(uint16_t major, uint16_t minor, uint16_t patch);

    Status Request(const char* command, const PropertyContainer& props, const ArrayContainer& arrays,
                   PropertyContainer& reply, ArrayContainer& replyArrays);
    Status Request(const char* command, const PropertyContainer& props, PropertyContainer& reply);
    Status Request(const char* command, const PropertyContainer& props);
    Status Request(const char* command, const PropertyContainer& props, PropertyContainer& reply,
                   ArrayContainer& replyArrays);
    Status Request(const char* command, const PropertyContainer& props, const Array& blob, PropertyContainer& reply);

    /// Opens the resource that `props` names. A failure leaves `handle` as it was.
    virtual Status GetAccessHandle(const PropertyContainer& props, DataAccessHandle& handle) = 0;

protected:
    /// Carries out a request of any form. A blob arrives among the arrays, as `ProjHier::Key::Blob`.
    virtual Status Answer(const char* command, const PropertyContainer& props, const ArrayContainer& arrays,
                          PropertyContainer& reply, ArrayContainer& replyArrays) = 0;
};

inline bool IsAbsent(const Status& status)
{
    return status.GetCode() == IfcConnection::AbsentCode;
}

inline bool IsDamaged(const Status& status)
{
    return status.GetCode() == IfcConnection::DamagedCode;
}

} // namespace Tav
