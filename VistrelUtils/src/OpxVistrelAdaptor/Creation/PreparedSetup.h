#pragma once

#include "OpxVistrelAdaptor/Creation/DepthLayers.h"
#include "OpxVistrelAdaptor/Creation/ImageLayers.h"

namespace Tav::OpxVistrel {

/// The image layers that a setup stores, in their order.
inline constexpr std::array PackedLayers{VistrelAdaptorUtils::Layer::Camera, VistrelAdaptorUtils::Layer::Hdr,
                                         VistrelAdaptorUtils::Layer::ScanIntensity, VistrelAdaptorUtils::Layer::Ir,
                                         VistrelAdaptorUtils::Layer::DisplayIr};

/// A setup's pixel work, done at once ahead of storing its results one after another: its image layers, and its depth
/// from point files or a package's range files. What each step printed or threw is kept for the moment when storing
/// reaches that step.
struct PreparedSetup
{
    std::array<PreparedLayer, PackedLayers.size()> layers;

    StepOutcome<void> checkingPointFiles;
    bool hasAllPointFiles = false;
    bool isPackage = false; ///< whose depth comes from range files
    PreparedDepth depth;
};

/// Reads the documents on the calling thread, and then works on the pixels with the team.
void PrepareSetup(const SetupFolder& folder, PreparedSetup& prepared);

} // namespace Tav::OpxVistrel
