#pragma once

#include "ProjectHierarchy/Setup.h"

namespace Tav::ProjHier {

namespace Markups {
class MarkupBinder;
}

/// The parent of a project's setups and markups.
class Terrestrial
{
public:
    bool IsValid() const { return m_link.Connection && m_id != 0; }

    Status GetSetups(Setups& setups) const;

    /// The name is the label as well.
    Status CreateSetup(TextRef name, const Vector3& position, const Quaternion& rotation, Setup& setup,
                       const PropertyContainer& metadata, TextRef thumbnailId, bool isUnstructured,
                       bool createWayAndAttachmentPoints) const;

    /// Loads all presentations and their snapshots.
    Status GetMarkupBinder(Markups::MarkupBinder& binder) const;

private:
    friend class Project;

    ProjectLink m_link;
    uint64_t m_id = 0;
};

} // namespace Tav::ProjHier
