#include "OpxVistrelAdaptor/Folder/PublishedResources.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/WriteFailure.h"

#include <CoreUtils/ThisBinary.h>

namespace Tav::VistrelAdaptorUtils {
namespace {

namespace fs = std::filesystem;

constexpr const char* InSourceTree = "../../../../VistrelUtils/src/VistrelSdk/PublishedResources";

/// Its presence marks a folder as the one with the resources.
constexpr const char* StationIcon = "Station.bmp";
constexpr const char* Resources[] = {FileName::Viewer, StationIcon, "Version.ini"};

/// Empty when there is none.
fs::path FindResourceFolder()
{
    for (const fs::path& folder : {fs::path(InSourceTree), BesideThisBinary("PublishedResources")})
        if (std::error_code unreadable; !folder.empty() && fs::exists(folder / StationIcon, unreadable))
            return folder;
    return {};
}

} // namespace

Status CopyPublishedResources(const fs::path& setupFolder)
{
    const fs::path source = FindResourceFolder();
    if (source.empty())
        return TAV_SUCCESS();

    for (const char* name : Resources)
    {
        const fs::path target = setupFolder / name;
        if (std::error_code error; !fs::copy_file(source / name, target, fs::copy_options::overwrite_existing, error))
            return TAV_FAILURE(WriteFailureText(target, error.message()));
    }
    return TAV_SUCCESS();
}

} // namespace Tav::VistrelAdaptorUtils
