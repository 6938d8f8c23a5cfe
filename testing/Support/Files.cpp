/*
 * Reads and writes whole files as bytes, and keeps a temporary folder for as long as an object
 * lives.
 */
#include "Support/Files.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Testing {

TempFolder::TempFolder()
{
    std::string name = fs::temp_directory_path() / "opxtools-XXXXXX";
    // mkdtemp replaces the X's in place, so `name` holds the real path afterwards.
    if (!mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), name);
    m_path = name;
}

TempFolder::~TempFolder()
{
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string ReadFile(const fs::path& path)
{
    std::string bytes(fs::file_size(path), '\0');
    if (!std::ifstream(path, std::ios::binary).read(bytes.data(), std::ssize(bytes)))
        throw std::runtime_error("Cannot read " + path.string());
    return bytes;
}

void WriteFile(const fs::path& path, std::string_view bytes)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    // Flushing here brings out write errors that the closing destructor would swallow.
    if (!std::ofstream(path, std::ios::binary).write(bytes.data(), std::ssize(bytes)).flush())
        throw std::runtime_error("Cannot write " + path.string());
}

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    // Byte 250 is 250, byte 251 is 0 again and byte 256 is 5.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

} // namespace Testing
