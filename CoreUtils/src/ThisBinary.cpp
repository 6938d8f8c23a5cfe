#include "CoreUtils/ThisBinary.h"

#include <dlfcn.h>
#include <link.h>

namespace Tav {

std::filesystem::path BesideThisBinary(std::string_view name)
{
    Dl_info symbol{};
    link_map* binary = nullptr;
    if (!dladdr1(reinterpret_cast<void*>(&BesideThisBinary), &symbol, reinterpret_cast<void**>(&binary),
                 RTLD_DL_LINKMAP) ||
        !binary)
        return {};

    // The loader knows a library's path, but not the program's.
    std::error_code unknown;
    std::filesystem::path path = *binary->l_name ? std::filesystem::path(binary->l_name)
                                                 : std::filesystem::read_symlink("/proc/self/exe", unknown);
    // Not replace_filename: in libstdc++ 12 it frees a wild pointer when one of its allocations fails.
    return path.empty() ? path : path.parent_path() / name;
}

} // namespace Tav
