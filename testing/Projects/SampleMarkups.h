#pragma once

#include <ProjectHierarchy/Markups/Presentation.h>

namespace Testing {

/// Adds the snapshot "Window wall", which looks along +Y, with one markup of each kind in the order of their codes.
/// They become part of the project with `Presentation::SaveMarkups`.
void AddSampleSnapshot(Tav::ProjHier::Markups::Presentation& presentation, uint64_t setupId);

} // namespace Testing
