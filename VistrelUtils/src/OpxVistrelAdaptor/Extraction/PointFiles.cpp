#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/WriteFailure.h"

#include <CoreUtils/Print.h>
#include <InternalUtils/DataAccessUtils.h>
#include <InternalUtils/FileDataAccess.h>

#include <cinttypes>

namespace Tav::OpxVistrel {
namespace {

namespace fs = std::filesystem;
using namespace VistrelAdaptorUtils;
using ProjHier::SetupInternal;

constexpr uint64_t ChunkSize = 65536;

Status CopyFaceFiles(const fs::path& folder, const ProjHier::Setup& setup, int32_t size,
                     decltype(SetupInternal::GetVistrelDatFileAccessHandle)& open, decltype(GetPointFileName)& nameOf)
{
    for (uint8_t face = 0; face < FaceCount; ++face)
    {
        DataAccessHandle source;
        if (const Status opened = open(setup, face, source, "rb"); !opened.IsOk())
        {
            Print("Failed to get read handle for setup %s ", setup.GetName().c_str());
            return opened;
        }

        const fs::path path = folder / nameOf(face, size);
        const DataAccessHandle target = InternalUtils::OpenFileDataAccess(path.native(), "wb");
        if (!target.IsValid())
            Print("Failed to create write handle %s\n", path.c_str());
        if (const Status copied = InternalUtils::CopyData(source, target, ChunkSize); !copied.IsOk())
            return TAV_FAILURE(WriteFailureText(path, copied.GetMessage()));
    }
    return TAV_SUCCESS();
}

} // namespace

Status VornaProjectFileVistrelAdaptor::Impl::ExtractResources(const fs::path& folder, const ProjHier::Project& project,
                                                              const ProjHier::Setup& setup, int32_t size,
                                                              bool& hasPointData)
{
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
