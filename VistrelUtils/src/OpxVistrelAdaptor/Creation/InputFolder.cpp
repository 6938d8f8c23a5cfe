/*
 * Gives access to the entries of one folder by name, for listing, opening and loading XML. Open
 * and LoadXml both go through HasFile, so a name that it turns down yields an empty handle or
 * null.
 */
#include "OpxVistrelAdaptor/Creation/InputFolder.h"

#include "OpxVistrelAdaptor/Folder/Containment.h"

#include <InternalUtils/FileDataAccess.h>
#include <InternalUtils/FolderListing.h>
#include <ObXml/ObXmlDocument.h>

#include <algorithm>
#include <climits>

namespace Tav::OpxVistrel {

namespace fs = std::filesystem;

// The link itself is looked at, not its target, so a dangling link counts as an entry.
bool InputFolder::HasEntry(const char* name) const
{
    return fs::exists(fs::symlink_status(m_path / name));
}

std::vector<std::string> InputFolder::List() const
{
    std::vector<std::string> names;
    for (const InternalUtils::FolderEntry& entry : InternalUtils::ListFolder(m_path))
        names.push_back(entry.path.filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<InputFolder> InputFolder::FindFolder(const std::string& name) const
{
    if (!fs::is_directory(fs::symlink_status(m_path / name)))
        return std::nullopt;
    return InputFolder(m_path / name);
}

bool InputFolder::HasFile(const std::string& name) const
{
    if (name.empty() || name.size() >= PATH_MAX)
        return false;
    // Normalising first lets "a/../b.jpg" through as "b.jpg", while "../b.jpg" still starts with
    // ".." and is turned down. Links can lead outside without showing in the name, hence
    // ResolvesInside below.
    const fs::path relative = fs::path(name).lexically_normal();
    if (relative.is_absolute() || *relative.begin() == "..")
        return false;
    std::error_code unreachable;
    return fs::is_regular_file(m_path / name, unreachable) &&
           VistrelAdaptorUtils::ResolvesInside(m_path, m_path / name);
}

DataAccessHandle InputFolder::Open(const std::string& name) const
{
    return HasFile(name) ? InternalUtils::OpenFileDataAccess((m_path / name).native(), "rb") : DataAccessHandle();
}

ObXmlNodePtr InputFolder::LoadXml(const std::string& name) const
{
    return HasFile(name) ? loadObXmlDocument(m_path / name)->getRootNode() : nullptr;
}

} // namespace Tav::OpxVistrel
