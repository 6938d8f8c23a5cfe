#pragma once

#include "ProjectHierarchy/Markups/Snapshot.h"

namespace Tav::ProjHier::Markups {

/// A named, ordered list of snapshots. An empty handle reads as a blank presentation.
class Presentation : public Handle<Presentation>
{
public:
    class Impl;
    using Handle::Handle;

    uint64_t GetId() const;
    uint64_t GetProjectId() const;
    String GetName() const;

    /// Counts the snapshots that the project lists; getting one that could not be loaded fails.
    uint64_t GetSnapshotCount() const;
    Status GetSnapshotAtIndex(uint64_t index, Snapshot& out) const;

    Status CreateSnapshot(Snapshot& out, uint64_t setupId, TextRef name, TextRef layer, const Pnt3Dbl& look,
                          double fov);

    /// Saves the changed markups, snapshot by snapshot, and stops after the first snapshot with a failure.
    Status SaveMarkups();
};

} // namespace Tav::ProjHier::Markups
