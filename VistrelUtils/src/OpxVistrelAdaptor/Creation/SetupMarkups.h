#pragma once

#include "OpxVistrelAdaptor/Creation/InputFolder.h"

#include <ProjectHierarchy/Markups/MarkupBinder.h>
#include <ProjectHierarchy/Setup.h>

namespace Tav::OpxVistrel {

/// Turns the SnapShots.xml in a setup's folder into a new presentation. Fails only when the file cannot be loaded,
/// passes over what the project refuses, and throws for a number that is none.
Status CreateSetupMarkups(const ProjHier::Setup& setup, ProjHier::Markups::MarkupBinder& binder,
                          const InputFolder& folder);

} // namespace Tav::OpxVistrel
