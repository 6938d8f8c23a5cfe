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

    /// Each new snapshot or markup makes its owner send the whole list of its ids, so thousands of them take minutes.
    /// After this call the lists wait for the next `SaveMarkups`, and until then the project lists none of the new
    /// ones. A list that the project refuses then is sent once more, as the next new one would have carried it.
    void HoldBackLists();

    /// Sends the lists held back, then saves the changed markups, snapshot by snapshot, and stops after the first
    /// snapshot with a failure. A refused list stops nothing, but is the failure reported.
    Status SaveMarkups();
};

} // namespace Tav::ProjHier::Markups
