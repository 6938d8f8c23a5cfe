#pragma once

#include "OpxVistrelAdaptor/Creation/SetupFolder.h"

#include <ProjectHierarchy/Setup.h>

// A setup's six point files and their masks go into the project byte for byte.

namespace Tav::OpxVistrel {

/// Whether CubeMapLod.xml names a point file for every face, and all that it names are there.
bool SetupHasAllDatFiles(const SetupFolder& folder);

// These stop at the first failure.
Status WriteDatFilesForSetup(const SetupFolder& folder, const ProjHier::Setup& setup);
Status WriteMaskFilesForSetup(const SetupFolder& folder, const ProjHier::Setup& setup);

} // namespace Tav::OpxVistrel
