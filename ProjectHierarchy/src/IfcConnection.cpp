/*
 * Brings the different forms of a request down to one call of Answer, which takes properties and
 * arrays and fills both kinds of reply. The shorter forms send no arrays, or drop the replies that
 * their caller did not ask for.
 */
#include "ProjectHierarchy/IfcConnection.h"

#include "ProjectHierarchy/Vocabulary.h"

namespace Tav {

// Arrays compare element by element, so 2.10.0 satisfies 2.9.5: the 10 against 9 decides and the
// patch is not looked at. A failed version query counts as too old.
bool IfcConnection::IsServerVersionAtLeast(uint16_t major, uint16_t minor, uint16_t patch)
{
    std::array<uint16_t, 3> version{};
    return GetServerVersion(version[0], version[1], version[2]).IsOk() && version >= std::array{major, minor, patch};
}

Status IfcConnection::Request(const char* command, const PropertyContainer& props, const ArrayContainer& arrays,
                              PropertyContainer& reply, ArrayContainer& replyArrays)
{
    return Answer(command, props, arrays, reply, replyArrays);
}

Status IfcConnection::Request(const char* command, const PropertyContainer& props, PropertyContainer& reply)
{
    ArrayContainer replyArrays;
    return Request(command, props, reply, replyArrays);
}

Status IfcConnection::Request(const char* command, const PropertyContainer& props)
{
    PropertyContainer reply;
    return Request(command, props, reply);
}

Status IfcConnection::Request(const char* command, const PropertyContainer& props, PropertyContainer& reply,
                              ArrayContainer& replyArrays)
{
    return Answer(command, props, {}, reply, replyArrays);
}

Status IfcConnection::Request(const char* command, const PropertyContainer& props, const Array& blob,
                              PropertyContainer& reply)
{
    ArrayContainer arrays, replyArrays;
    arrays.Add(ProjHier::Key::Blob, blob);
    return Answer(command, props, arrays, reply, replyArrays);
}

} // namespace Tav
