#pragma once

#include "OpxVistrelAdaptor/Creation/CreatedSetups.h"
#include "OpxVistrelAdaptor/Creation/Registrations.h"
#include "OpxVistrelAdaptor/Creation/SetupFolder.h"

#include <CoreUtils/ProgressReporter.h>
#include <ProjectHierarchy/Markups/MarkupBinder.h>
#include <ProjectHierarchy/Terrestrial.h>

namespace Tav::OpxVistrel {

struct PreparedSetup;

/// Turns setup folders into the setups of a new project, one after the other, each with its pixel work done at once.
class SetupPacker
{
public:
    /// The first three must outlive the packer. Each setup advances the progress by up to `sharePerSetup`.
    SetupPacker(const ProjHier::Terrestrial& terrestrial, const ScanWorldTables& scanWorlds, ProgressUpdater& progress,
                double sharePerSetup);

    /// A failure is one that ends the job. A setup without a registration is left out, and one with a file that cannot
    /// be used keeps what came before that file.
    Status Pack(const InputFolder& folder);

    const CreatedSetups& GetCreated() const { return m_created; }

private:
    /// Leaves `setup` invalid when it has no registration.
    Status CreateSetup(const SetupFolder& folder, ProjHier::Setup& setup);

    /// False when the rest of the setup is to be skipped.
    bool StoreImageLayers(const SetupFolder& folder, const ProjHier::Setup& setup, PreparedSetup& prepared);

    Status WriteMarkups(const InputFolder& folder, const ProjHier::Setup& setup);

    const ProjHier::Terrestrial& m_terrestrial;
    const ScanWorldTables& m_scanWorlds;
    ProgressUpdater& m_progress;
    double m_step;
    ProjHier::Markups::MarkupBinder m_binder; // Loaded for the first setup that has markups.
    CreatedSetups m_created;
};

} // namespace Tav::OpxVistrel
