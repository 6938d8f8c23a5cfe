#pragma once

#include <CoreUtils/Status.h>

#include <filesystem>

namespace Tav::OpxFile {

/// A file descriptor with positioned transfers, which need no lock, and with the means to make a file durable.
/// A failure names the file and the system's reason.
class File
{
public:
    File() = default;
    ~File() { Close().IgnoreFailure(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    /// For reading. Refuses anything but a regular file.
    Status Open(const std::filesystem::path& path);

    /// For writing and reading. Refuses a name that is taken.
    Status Create(const std::filesystem::path& path);

    /// The size that it had when it was opened.
    uint64_t GetInitialSize() const { return m_initialSize; }

    /// Both transfer all of `count`, or fail.
    Status Read(uint64_t offset, uint64_t count, void* buffer) const;
    Status Write(uint64_t offset, uint64_t count, const void* data);

    Status Resize(uint64_t size);
    /// Has the system begin to write these bytes to the disk without waiting, so that `Sync` finds less left to do.
    /// A failure shows in `Sync`.
    void StartWriteback(uint64_t offset, uint64_t count) const;
    Status Sync();

    /// Some file systems report a failed write only here.
    Status Close();

    /// Makes the folder's entries durable, where the file system can.
    static void SyncFolder(const std::filesystem::path& folder);

private:
    Status Failure(const char* action, const std::string& reason) const;
    Status Check(bool succeeded, const char* action) const;

    std::filesystem::path m_path;
    int m_descriptor = -1;
    uint64_t m_initialSize = 0;
};

/// Removes a file, or a folder with all that is in it, when it goes.
class RemovedAtEnd
{
public:
    explicit RemovedAtEnd(std::filesystem::path path) : m_path(std::move(path)) {}
    ~RemovedAtEnd();
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace Tav::OpxFile
