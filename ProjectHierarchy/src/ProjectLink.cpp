/*
 * Starts requests with the project id already set, optionally with the id of one more object under
 * a key the caller picks.
 */
#include "ProjectHierarchy/ProjectLink.h"

#include "ProjectHierarchy/Vocabulary.h"

namespace Tav::ProjHier {

PropertyContainer ProjectLink::NewRequest() const
{
    PropertyContainer request;
    request.Set(Key::ProjectId, ProjectId);
    return request;
}

PropertyContainer ProjectLink::NewRequest(const char* idKey, uint64_t id) const
{
    PropertyContainer request = NewRequest();
    request.Set(idKey, id);
    return request;
}

} // namespace Tav::ProjHier
