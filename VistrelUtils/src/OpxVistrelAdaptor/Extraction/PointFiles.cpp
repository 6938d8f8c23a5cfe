/*
 * Copies a setup's stored mask files and point files into its folder, one file per cube face, and
 * tells the caller whether point files were delivered. Both kinds go through the same routine,
 * which opens the sources one by one and copies them in parallel. A kind that the project does not
 * store is only printed, while one that is stored but cannot be opened or copied is a failure.
 */
#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/WriteFailure.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <InternalUtils/DataAccessUtils.h>
#include <InternalUtils/FileDataAccess.h>

#include <cinttypes>
#include <vector>

namespace Tav::OpxVistrel {
namespace {

namespace fs = std::filesystem;
using namespace VistrelAdaptorUtils;
using ProjHier::SetupInternal;

constexpr uint64_t ChunkSize = 65536;

// `open` and `nameOf` refer to functions with the exact signatures of the point-file pair, so the
// mask pair must keep the same ones. `size` only goes into the file names.
Status CopyFaceFiles(const fs::path& folder, const ProjHier::Setup& setup, int32_t size,
                     decltype(SetupInternal::GetVistrelDatFileAccessHandle)& open, decltype(GetPointFileName)& nameOf)
{
    // The resources are opened here, on the job's thread, up to the first that fails; the copies run at once.
    std::vector<DataAccessHandle> sources;
    Status opened = TAV_SUCCESS();
    // The number of handles so far is the next face to open, so `sources[face]` always belongs to
    // that face.
    while (sources.size() < FaceCount && opened.IsOk())
    {
        DataAccessHandle source;
        opened = open(setup, static_cast<uint8_t>(sources.size()), source, "rb");
        if (opened.IsOk())
            sources.push_back(std::move(source));
    }

    const auto copy = [&](size_t face) {
        const fs::path path = folder / nameOf(static_cast<uint8_t>(face), size);
        const DataAccessHandle target = InternalUtils::OpenFileDataAccess(path.native(), "wb");
        if (!target.IsValid())
            Print("Failed to create write handle %s\n", path.c_str());
        if (const Status copied = InternalUtils::CopyData(sources[face], target, ChunkSize); !copied.IsOk())
            return TAV_FAILURE(WriteFailureText(path, copied.GetMessage()));
        return TAV_SUCCESS();
    };
    // What was opened is copied even if a later face failed to open: if face 3 fails, faces 0 to 2
    // are still written. A failed copy is returned ahead of the failed opening.
    TAV_TRY(ParallelSteps(sources.size(), copy));
    if (!opened.IsOk())
        Print("Failed to get read handle for setup %s ", setup.GetName().c_str());
    return opened;
}

} // namespace

Status VornaProjectFileVistrelAdaptor::Impl::ExtractResources(const fs::path& folder, const ProjHier::Project& project,
                                                              const ProjHier::Setup& setup, int32_t size,
                                                              bool& hasPointData)
{
    // Stays false until all the point files are copied, so a failure on the way never reports
    // point data.
    hasPointData = false;
    if (SetupInternal::HasVistrelMaskResource(project, setup.GetId()))
        TAV_TRY(CopyFaceFiles(folder, setup, size, SetupInternal::GetVistrelMaskFileAccessHandle, GetMaskFileName));
    else
        Print("mask file for setup id %" PRIu64 " not found \n", setup.GetId());

    if (!SetupInternal::HasVistrelDatResource(project, setup.GetId()))
    {
        Print("Dat file for setup id %" PRIu64 " not found \n", setup.GetId());
        return TAV_SUCCESS();
    }
    TAV_TRY(CopyFaceFiles(folder, setup, size, SetupInternal::GetVistrelDatFileAccessHandle, GetPointFileName));
    hasPointData = true;
    return TAV_SUCCESS();
}

} // namespace Tav::OpxVistrel
