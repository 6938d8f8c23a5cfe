#include "InternalUtils/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

namespace Tav::InternalUtils {

namespace {

struct CloseFolder
{
    void operator()(DIR* folder) const { closedir(folder); }
};

[[noreturn]] void Fail(const std::filesystem::path& folder, int error)
{
    throw std::filesystem::filesystem_error("cannot list the folder", folder,
                                            std::error_code(error, std::generic_category()));
}

} // namespace

std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder)
{
    const std::unique_ptr<DIR, CloseFolder> listing(opendir(folder.c_str()));
    if (!listing)
        Fail(folder, errno);

    std::vector<FolderEntry> entries;
    for (;;)
    {
        errno = 0;
        const dirent* found = readdir(listing.get());
        if (!found)
        {
            if (errno != 0)
                Fail(folder, errno);
            return entries;
        }
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0)
            continue;
        FolderEntry entry{folder / found->d_name, found->d_type == DT_DIR, found->d_type == DT_REG};
        // A link counts as what it leads to, and a file system that gives no type is asked.
        if (struct stat target;
            (found->d_type == DT_LNK || found->d_type == DT_UNKNOWN) && stat(entry.path.c_str(), &target) == 0)
        {
            entry.isDirectory = S_ISDIR(target.st_mode);
            entry.isRegularFile = S_ISREG(target.st_mode);
        }
        entries.push_back(std::move(entry));
    }
}

} // namespace Tav::InternalUtils
