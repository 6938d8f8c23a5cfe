#pragma once

#include <filesystem>

namespace Tav::Brevo480Vistrel {

/// The folder of a package. An upload can bring links and devices, so every path is put to this class before it is
/// opened: a link is followed only as long as it ends inside the package.
class PackageFolder
{
public:
    explicit PackageFolder(std::filesystem::path root) : m_root(std::move(root)) {}

    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_root / name; }

    /// Whether `path` is a plain file or a folder of the package. Throws on an error other than a missing file.
    bool Has(const std::filesystem::path& path) const;

    /// Copies a file out of the package without overwriting, as std::filesystem::copy_file does: it throws on errors.
    bool CopyFile(const std::filesystem::path& path, const std::filesystem::path& target) const;

private:
    std::filesystem::path m_root;
};

} // namespace Tav::Brevo480Vistrel
