#pragma once

#include "ProjectHierarchy/Markups/Markup.h"

#include <CoreUtils/PropertyContainer.h>

namespace Tav::ProjHier::Markups {

/// A stored view from one setup, with the markups drawn on it. These are loaded when first needed.
///
/// An empty handle reads as a blank snapshot, and fails where the project would be needed.
class Snapshot : public Handle<Snapshot>
{
public:
    class Impl;
    using Handle::Handle;

    bool IsValid() const;
    uint64_t GetProjectId() const;
    uint64_t GetSetupId() const;
    String GetName() const;
    String GetLayer() const;
    double GetFov() const;
    Status GetLook(Pnt3Dbl& out) const;
    Status GetViewOptions(PropertyContainer& out) const;

    uint64_t GetMarkupCount() const;
    Status GetMarkupAtIndex(uint64_t index, Markup& out) const;

    /// Fetches the markups anew. Handles to the old ones keep them, with their unsaved changes.
    Status LoadMarkups();

    /// Stores a markup that belongs to no snapshot yet. One of this snapshot's own is left alone.
    Status AddMarkup(const Markup& markup);

    /// Makes a markup of a `ShapeType` and adds it. `out` has the markup even if adding fails.
    Status CreateMarkup(Markup& out, int32_t shapeType);
};

} // namespace Tav::ProjHier::Markups
