#pragma once

#include "ProjectHierarchy/IfcConnection.h"
#include "ProjectHierarchy/Markups/Presentation.h"

namespace Tav::ProjHier::Markups {

/// The presentations of one project. Making a binder loads them all, with their snapshots, so keep it for the job.
class MarkupBinder : public Handle<MarkupBinder>
{
public:
    class Impl;
    using Handle::Handle;

    /// A failure leaves `out` alone.
    static Status Create(MarkupBinder& out, std::shared_ptr<IfcConnection> connection, uint64_t projectId);

    bool IsValid() const;
    uint64_t GetPresentationCount() const;

    /// An index beyond the count leaves `out` alone.
    void GetPresentationAtIndex(uint64_t index, Presentation& out) const;

    /// Takes the first free name of "Walk", "Walk #2", "Walk #3"... A null base name means "Presentation".
    Status CreatePresentation(Presentation& out, const char* baseName);
};

} // namespace Tav::ProjHier::Markups
