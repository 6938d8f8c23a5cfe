#pragma once

#include <InternalUtils/FileDataAccess.h>

#include <Support/Files.h>
#include <Support/StatusChecks.h>

#include <csignal>
#include <sys/resource.h>

namespace Testing {

/// Bytes whose period fits no chunk size, so that a misplaced chunk shows.
inline std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

class FolderTest : public testing::Test
{
protected:
    std::string PathOf(const std::string& name) const { return folder / name; }
    std::string Contents(const std::string& name) const { return ReadFile(folder / name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder / name); }

    Tav::DataAccessHandle Open(const std::string& name, const char* mode) const
    {
        return Tav::InternalUtils::OpenFileDataAccess(PathOf(name), mode);
    }

    Tav::DataAccessHandle Source(const std::string& name, std::string_view bytes) const
    {
        WriteFile(folder / name, bytes);
        return Open(name, "rb");
    }

    TempFolder folder;
};

/// While it lives, no file of this process can grow beyond a size: as on a disk that fills up.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t size)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_original);
        const rlimit limit{size, m_original.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_original); }

private:
    rlimit m_original{};
};

} // namespace Testing
