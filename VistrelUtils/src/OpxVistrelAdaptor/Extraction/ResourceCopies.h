#pragma once

#include <CoreUtils/IfcDataAccess.h>
#include <ProjectHierarchy/Project.h>
#include <ProjectHierarchy/Setup.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Tav::OpxVistrel {

/// The copies of a setup's masks and then of its point files, made in the step that the extraction takes beside the
/// layers', on whichever thread takes it: all there is to copy is opened first, and then copied, the faces of one kind
/// at once. Copying prints what opening and copying them in turn would print.
class ResourceCopies
{
public:
    /// Opens what there is to copy, up to the first resource that does not open. `hasPointData` is what a copy that
    /// succeeds leaves it at.
    ResourceCopies(const std::filesystem::path& folder, const ProjHier::Project& project, const ProjHier::Setup& setup,
                   int32_t size, bool& hasPointData);

    /// Gives the failure of the first resource that did not open or copy. Copies at once where it can.
    Status Copy() const;

private:
    /// A line to print, then the files of one kind.
    struct Batch
    {
        std::string lineBefore;
        std::vector<DataAccessHandle> sources;
        std::vector<std::filesystem::path> targets;
        Status opened; ///< of the resource after the last source, when it failed
    };

    std::string m_setupName;
    std::vector<Batch> m_batches;
};

} // namespace Tav::OpxVistrel
