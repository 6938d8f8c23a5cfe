#pragma once

#include "OpxVistrelAdaptor/Creation/EncodedCube.h"

#include <ProjectHierarchy/Setup.h>

// Each source gives a setup two layers: the distance that every pixel sees, and the mask of those that see anything.
// They are made and encoded ahead, on any thread, while other work goes on, and stored later on the job's thread.

namespace Tav::OpxVistrel {

/// The two layers, and what making them printed.
struct PreparedDepth
{
    StepOutcome<> making;
    bool hasLayers = false;
    EncodedCube depth, mask;
};

/// From the point files, at the size of the first mask image. Fails for a size out of all proportion to those files.
void MakeDepthFromPoints(const InputFolder& folder, PreparedDepth& prepared);

/// From the range and validity files of a converted package. What they lack is 0, and without any range file there
/// are no layers and no failure.
void MakeDepthFromRanges(const InputFolder& folder, PreparedDepth& prepared);

/// Prints what making the layers printed, and stores them. Throws what making them threw.
Status StoreDepth(PreparedDepth& prepared, const ProjHier::Setup& setup);

} // namespace Tav::OpxVistrel
