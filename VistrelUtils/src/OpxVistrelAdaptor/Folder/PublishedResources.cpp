#include "OpxVistrelAdaptor/Folder/PublishedResources.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/WriteFailure.h"

#include <dlfcn.h>
#include <link.h>

namespace Tav::VistrelAdaptorUtils {
namespace {

namespace fs = std::filesystem;

constexpr const char* InSourceTree = "../../../../VistrelUtils/src/VistrelSdk/PublishedResources";

/// Its presence marks a folder as the one with the resources.
constexpr const char* StationIcon = "Station.bmp";
constexpr const char* Resources[] = {FileName::Viewer, StationIcon, "Version.ini"};

fs::path BesideThisBinary()
{
    Dl_info symbol{};
    link_map* binary = nullptr;
    if (!dladdr1(reinterpret_cast<void*>(&BesideThisBinary), &symbol, reinterpret_cast<void**>(&binary),
                 RTLD_DL_LINKMAP))
        return {};

    // The loader knows a library's path, but not the program's.
    std::error_code unknown;
    fs::path path = *binary->l_name ? fs::path(binary->l_name) : fs::read_symlink("/proc/self/exe", unknown);
    return path.replace_filename("PublishedResources");
}

/// Empty when there is none.
fs::path FindResourceFolder()
{
    for (const fs::path& folder : {fs::path(InSourceTree), BesideThisBinary()})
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
