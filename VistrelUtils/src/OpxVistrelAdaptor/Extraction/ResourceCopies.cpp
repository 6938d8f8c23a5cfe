/*
 * Splits the work in two: the constructor opens the source handles and pairs each with a target
 * path, and Copy does the reading and writing later. Both go through m_batches, masks first and
 * point files second. A failure to open is not reported by the constructor. It is kept in its
 * batch and comes out when Copy reaches that batch, so messages and errors keep the order of the
 * files.
 */
#include "OpxVistrelAdaptor/Extraction/ResourceCopies.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/WriteFailure.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <InternalUtils/DataAccessUtils.h>
#include <InternalUtils/FileDataAccess.h>

#include <cinttypes>

namespace Tav::OpxVistrel {

namespace fs = std::filesystem;
using namespace VistrelAdaptorUtils;
using ProjHier::SetupInternal;

namespace {

constexpr uint64_t ChunkSize = 65536;

} // namespace

ResourceCopies::ResourceCopies(const fs::path& folder, const ProjHier::Project& project, const ProjHier::Setup& setup,
                               int32_t size, bool& hasPointData)
    : m_setupName(setup.GetName().str())
{
    hasPointData = false;
    // Up to the first face that does not open, where copying stops.
    const auto addFaces = [&](decltype(SetupInternal::GetVistrelDatFileAccessHandle)& open,
                              decltype(GetPointFileName)& nameOf) {
        // Added before anything is opened, so that a failure on the very first face still has a
        // batch to carry its status.
        Batch& batch = m_batches.emplace_back();
        while (batch.sources.size() < FaceCount && batch.opened.IsOk())
        {
            DataAccessHandle source;
            // The number of faces opened so far is also the index of the next one, which keeps
            // sources and targets aligned for Copy.
            const auto face = static_cast<uint8_t>(batch.sources.size());
            batch.opened = open(setup, face, source, "rb");
            if (batch.opened.IsOk())
            {
                batch.sources.push_back(std::move(source));
                batch.targets.push_back(folder / nameOf(face, size));
            }
        }
        return batch.opened.IsOk();
    };

    if (SetupInternal::HasVistrelMaskResource(project, setup.GetId()))
    {
        // Point files are not opened after a failed mask, since Copy returns that failure before
        // it could reach them.
        if (!addFaces(SetupInternal::GetVistrelMaskFileAccessHandle, GetMaskFileName))
            return;
    }
    else
        m_batches.push_back({FormatText("mask file for setup id %" PRIu64 " not found \n", setup.GetId())});

    if (!SetupInternal::HasVistrelDatResource(project, setup.GetId()))
    {
        m_batches.push_back({FormatText("Dat file for setup id %" PRIu64 " not found \n", setup.GetId())});
        return;
    }
    hasPointData = addFaces(SetupInternal::GetVistrelDatFileAccessHandle, GetPointFileName);
}

Status ResourceCopies::Copy() const
{
    for (const Batch& batch : m_batches)
    {
        if (!batch.lineBefore.empty())
            Print("%s", batch.lineBefore.c_str());
        const auto copy = [&](size_t face) {
            const fs::path& path = batch.targets[face];
            const DataAccessHandle target = InternalUtils::OpenFileDataAccess(path.native(), "wb");
            if (!target.IsValid())
                Print("Failed to create write handle %s\n", path.c_str());
            if (const Status copied = InternalUtils::CopyData(batch.sources[face], target, ChunkSize); !copied.IsOk())
                return TAV_FAILURE(WriteFailureText(path, copied.GetMessage()));
            return TAV_SUCCESS();
        };
        // The faces that did open are copied before the failure is given: if face 3 does not open,
        // faces 0 to 2 are still written.
        TAV_TRY(ParallelSteps(batch.sources.size(), copy));
        if (!batch.opened.IsOk())
        {
            Print("Failed to get read handle for setup %s ", m_setupName.c_str());
            return batch.opened;
        }
    }
    return TAV_SUCCESS();
}

} // namespace Tav::OpxVistrel
