/*
 * Wraps POSIX descriptors for positioned transfers, flushing and closing, and removes a path when
 * its guard goes. Reads and writes share one loop that finishes partial transfers; its error
 * number is put into errno, where Check finds it for the message. The path is stored before the
 * first call that can fail, because messages quote it.
 */
#include "File.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace Tav::OpxFile {
namespace {

/// Repeats `transfer(done)` until `count` bytes are through. Gives the error number, or 0.
int TransferAll(uint64_t count, const auto& transfer)
{
    // A call may move fewer bytes than asked: if 10 are wanted and 4 arrive, `done` becomes 4 and
    // the next call asks for the other 6. A step of 0 means that the data ended early, and an
    // interrupted call is repeated. A count of 0 makes no call and succeeds.
    for (uint64_t done = 0; done < count;)
    {
        const ssize_t step = transfer(done);
        if (step > 0)
            done += step;
        else if (step == 0)
            return ENODATA;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

} // namespace

Status File::Open(const std::filesystem::path& path)
{
    m_path = path;
    // Opening a pipe would otherwise wait for its writer.
    m_descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat facts = {};
    TAV_TRY(Check(m_descriptor >= 0 && fstat(m_descriptor, &facts) == 0, "open"));
    if (!S_ISREG(facts.st_mode))
        return Failure("open", "Not a regular file");
    m_initialSize = facts.st_size;
    return TAV_SUCCESS();
}

Status File::Create(const std::filesystem::path& path)
{
    m_path = path;
    m_descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return Check(m_descriptor >= 0, "create");
}

Status File::Read(uint64_t offset, uint64_t count, void* buffer) const
{
    errno = TransferAll(count, [&](uint64_t done) {
        return pread(m_descriptor, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
    });
    return Check(errno == 0, "read");
}

Status File::Write(uint64_t offset, uint64_t count, const void* data)
{
    errno = TransferAll(count, [&](uint64_t done) {
        return pwrite(m_descriptor, static_cast<const char*>(data) + done, count - done,
                      static_cast<off_t>(offset + done));
    });
    return Check(errno == 0, "write");
}

Status File::Resize(uint64_t size)
{
    return Check(ftruncate(m_descriptor, static_cast<off_t>(size)) == 0, "resize");
}

void File::StartWriteback(uint64_t offset, uint64_t count) const
{
    // A count of 0 would mean all the rest of the file.
    if (count > 0)
        sync_file_range(m_descriptor, static_cast<off_t>(offset), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
}

Status File::Sync()
{
    return Check(fsync(m_descriptor) == 0, "write");
}

Status File::Close()
{
    // The descriptor becomes -1 before the result of close is known, so a second Close, such as
    // the destructor's, does nothing and cannot close a number that the system has since given to
    // another file.
    return Check(m_descriptor < 0 || close(std::exchange(m_descriptor, -1)) == 0, "write");
}

void File::SyncFolder(const std::filesystem::path& folder)
{
    File file;
    file.m_descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    file.Sync().IgnoreFailure();
}

Status File::Failure(const char* action, const std::string& reason) const
{
    return TAV_FAILURE(std::string("Could not ") + action + " '" + m_path.string() + "': " + reason + '.');
}

Status File::Check(bool succeeded, const char* action) const
{
    return succeeded ? TAV_SUCCESS() : Failure(action, std::generic_category().message(errno));
}

RemovedAtEnd::~RemovedAtEnd()
{
    // Not with std::filesystem::remove_all, which throws when it has no memory, where a destructor must not. A folder
    // that cannot be removed stays behind.
    const auto remove = [](const char* path, const struct stat*, int, FTW*) {
        std::remove(path);
        // Any other value would end the walk at the first entry that cannot be removed.
        return 0;
    };
    // FTW_DEPTH visits a folder after its contents, since only an empty folder can be removed.
    // FTW_PHYS removes symbolic links themselves instead of following them.
    nftw(m_path.c_str(), remove, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace Tav::OpxFile
