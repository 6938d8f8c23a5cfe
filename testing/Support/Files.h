#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Testing {

/// A new, empty folder that is removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

/// Throws when the file cannot be read.
std::string ReadFile(const std::filesystem::path& path);

/// Creates the missing parent folders. Throws when the file cannot be written.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

/// Bytes whose period fits no chunk size, so that a misplaced chunk shows.
std::string Pattern(size_t size);

} // namespace Testing
