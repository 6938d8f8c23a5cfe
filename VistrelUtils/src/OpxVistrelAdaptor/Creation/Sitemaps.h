#pragma once

#include "OpxVistrelAdaptor/Creation/CreatedSetups.h"
#include "OpxVistrelAdaptor/Creation/InputFolder.h"

#include <ProjectHierarchy/Project.h>

namespace Tav::OpxVistrel {

/// Makes a site map of each "map" element, with an image that carries the setups' positions on it. When there are
/// several, their areas become hyperlinks. Throws for a position that is no number.
Status CreateSitemapsAndHyperlinks(const InputFolder& folder, const CreatedSetups& setups,
                                   const ProjHier::Project& project, const std::vector<ObXmlNodePtr>& maps);

} // namespace Tav::OpxVistrel
