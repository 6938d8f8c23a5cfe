/*
 * Vets paths by file type and by where they end, and copies a file only after that check.
 */
#include "PackageFolder.h"

#include "OpxVistrelAdaptor/Folder/Containment.h"

namespace Tav::Brevo480Vistrel {

namespace fs = std::filesystem;

bool PackageFolder::Has(const fs::path& path) const
{
    // The status is that of a link's target, so a link to a device is refused too.
    const fs::file_status status = fs::status(path);
    return (fs::is_regular_file(status) || fs::is_directory(status)) &&
           VistrelAdaptorUtils::ResolvesInside(m_root, path);
}

bool PackageFolder::CopyFile(const fs::path& path, const fs::path& target) const
{
    if (!Has(path))
        throw fs::filesystem_error("copy_file", path, target, make_error_code(std::errc::no_such_file_or_directory));
    return fs::copy_file(path, target);
}

} // namespace Tav::Brevo480Vistrel
