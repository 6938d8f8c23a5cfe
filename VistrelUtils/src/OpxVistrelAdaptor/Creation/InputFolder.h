#pragma once

#include <CoreUtils/IfcDataAccess.h>
#include <ObXml/ObXmlNode.h>

#include <filesystem>
#include <optional>

namespace Tav::OpxVistrel {

/// A viewer folder, or one of its sub-folders, as the only way to the files in it. It comes from an upload, so a name
/// or a symbolic link that leads out of it finds nothing, and neither does one that leads to a pipe or a device.
/// Any number of threads may use it.
class InputFolder
{
public:
    explicit InputFolder(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path& Path() const { return m_path; }

    /// For messages, and for names of our own. Nothing is checked.
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    /// Whether there is an entry of this fixed name, usable or not. Throws when the file system cannot tell.
    bool HasEntry(const char* name) const;

    /// The names of all entries, in order. Throws when the folder cannot be listed.
    std::vector<std::string> List() const;

    /// A direct sub-folder. A link to a folder is none.
    std::optional<InputFolder> FindFolder(const std::string& name) const;

    /// Whether the name leads to a plain file inside the folder.
    bool HasFile(const std::string& name) const;

    /// Empty when the file cannot be opened for reading.
    DataAccessHandle Open(const std::string& name) const;

    /// The root element, or null when the file cannot be loaded.
    ObXmlNodePtr LoadXml(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

} // namespace Tav::OpxVistrel
