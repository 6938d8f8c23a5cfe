#include "InternalUtils/FileDataAccess.h"
#include "InternalUtils/FolderListing.h"

#include "InternalUtils/TextUtils.h"

#include <CoreUtils/CheckedMath.h>
#include <CoreUtils/Logger.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

/// The name under which an operation of this class reports.
#define FILE_OPERATION(name) "Tav::InternalUtils::FileDataAccess::Impl::" #name

namespace fs = std::filesystem;

namespace Tav::InternalUtils {
namespace {

constexpr uint64_t MaxWritePiece = 1 << 20;

bool Contains(const std::string& mode, char letter)
{
    return mode.find(letter) != std::string::npos;
}

/// The mode that gives the same access without truncating the file again.
std::string ReopenMode(std::string mode)
{
    if (const size_t at = mode.find('w'); at != std::string::npos)
        mode.replace(at, 1, Contains(mode, '+') ? "r" : "r+");
    return mode;
}

/// Null, with errno set, on failure.
std::FILE* OpenStream(const std::string& path, const std::string& mode)
{
    // The C library would open a folder for reading.
    if (std::error_code ignored; fs::is_directory(path, ignored))
    {
        errno = EISDIR;
        return nullptr;
    }
    // With "e", the programs that the host starts do not inherit the file.
    return std::fopen(path.c_str(), (mode + 'e').c_str());
}

std::string DescribeError(int error)
{
    return std::to_string(error) + " (" + std::generic_category().message(error) + ")";
}

void ApplyMask(uint8_t* bytes, uint64_t count, uint8_t mask)
{
    for (uint64_t i = 0; i < count; ++i)
        bytes[i] ^= mask;
}

} // namespace

FileDataAccess::~FileDataAccess()
{
    FileDataAccess::Close();
}

Status FileDataAccess::Open(TextRef pathText, TextRef modeText, int mask, bool deleteOnClose)
{
    constexpr const char* operation = FILE_OPERATION(Open);

    // The arguments may be this object's own texts, which closing clears.
    const std::string path = pathText.str();
    std::string mode = modeText.str();
    Close();
    if (path.empty() || mode.empty())
        return TAV_FAILURE_IN(operation, "");

    std::string stem, extension;
    try
    {
        const fs::path parts(path);
        stem = parts.stem();
        extension = parts.extension().string().erase(0, 1);
    }
    catch (const std::exception& error)
    {
        return TAV_FAILURE_IN(operation, std::string("Failed to create file-system path from filename.  Reason = ") +
                                             error.what());
    }
    if (stem.empty() || extension.empty())
        return TAV_FAILURE_IN(operation, "Could not parse file extension or stem from '" + path + "'");

    if (mode == "Emulate")
        mode = "rb";
    else
    {
        const std::string refusal = "Could not open file: '" + path + "'";
        try
        {
            Utf8ToWide(path);
            Utf8ToWide(mode);
        }
        catch (const std::exception& error)
        {
            return TAV_FAILURE_IN(operation,
                                  refusal + ".\nUnsupported filename/path character-set (" + error.what() + ").");
        }

        m_file.reset(OpenStream(path, mode));
        if (const int error = errno; !m_file)
            return TAV_FAILURE_IN(operation, refusal + ", error code " + DescribeError(error));

        if (struct stat facts; fstat(fileno(m_file.get()), &facts) == 0)
            m_size = facts.st_size;
        else
            GetLogger()->error("GetFileSize of '{}' failed", path);
    }

    m_path = path;
    m_stem = stem;
    m_extension = extension;
    m_mode = mode;
    m_mask = static_cast<uint8_t>(mask);
    m_deleteOnClose = deleteOnClose;
    return TAV_SUCCESS_IN(operation);
}

void FileDataAccess::Close()
{
    m_file.reset();
    if (std::exchange(m_deleteOnClose, false))
        unlink(m_path.c_str());
    m_path.clear();
    m_stem.clear();
    m_extension.clear();
    m_mode.clear();
    m_size = 0;
    m_mask = 0;
    m_baseOffset = 0;
    m_suspended = false;
}

void FileDataAccess::Suspend()
{
    const std::lock_guard lock(m_mutex);
    if (!m_file)
        return;
    m_suspended = true;
    m_savedPosition = Tell();
    m_file.reset();
}

Status FileDataAccess::ReopenForNextIO()
{
    constexpr const char* operation = FILE_OPERATION(ReopenForNextIO);

    m_suspended = false;
    m_file.reset(OpenStream(m_path, ReopenMode(m_mode)));
    if (const int error = errno; !m_file)
        return TAV_FAILURE_IN(operation, "Could not open file: '" + m_path + "'. Error code: " + DescribeError(error));
    fseeko(m_file.get(), m_savedPosition, SEEK_SET);
    return TAV_SUCCESS_IN(operation);
}

bool FileDataAccess::PrepareTransfer(uint64_t position)
{
    if (m_suspended)
        ReopenForNextIO().IgnoreFailure(); // It leaves no file when it fails.
    if (!m_file)
        return false;
    std::clearerr(m_file.get());
    return fseeko(m_file.get(), static_cast<off_t>(position), SEEK_SET) == 0;
}

uint64_t FileDataAccess::Read(uint64_t offset, uint64_t count, void* buffer)
{
    const std::lock_guard lock(m_mutex);
    const auto position = CheckedSum(offset, m_baseOffset);
    if (!position || !PrepareTransfer(*position) || !buffer)
        return 0;

    const uint64_t read = std::fread(buffer, 1, count, m_file.get());
    if (read < count && std::ferror(m_file.get()))
        return 0;
    if (m_mask != 0)
        ApplyMask(static_cast<uint8_t*>(buffer), read, m_mask);
    return read;
}

bool FileDataAccess::WritePieces(uint64_t count, const uint8_t* bytes)
{
    std::vector<uint8_t> masked;
    for (uint64_t done = 0; done < count; done += MaxWritePiece)
    {
        const uint64_t length = std::min(MaxWritePiece, count - done);
        const uint8_t* piece = bytes + done;
        if (m_mask != 0)
        {
            masked.assign(piece, piece + length);
            ApplyMask(masked.data(), length, m_mask);
            piece = masked.data();
        }
        if (std::fwrite(piece, 1, length, m_file.get()) != length)
            return false;
    }
    return std::fflush(m_file.get()) == 0;
}

uint64_t FileDataAccess::Write(uint64_t offset, uint64_t count, const void* data)
{
    const std::lock_guard lock(m_mutex);
    if (!PrepareTransfer(offset) || count == 0 || !data)
        return 0;

    // An append mode ignores the offset, so a second attempt could not overwrite what a failed one left behind.
    const off_t end = m_mode.starts_with('a') && fseeko(m_file.get(), 0, SEEK_END) == 0 ? Tell() : -1;
    if (!WritePieces(count, static_cast<const uint8_t*>(data)))
    {
        if (end >= 0)
            std::ignore = ftruncate(fileno(m_file.get()), end);
        return 0;
    }
    m_size = std::max(m_size, offset + count);
    return count;
}

uint64_t FileDataAccess::GetSize()
{
    const std::lock_guard lock(m_mutex);
    return m_size;
}

Status FileDataAccess::SetSize(uint64_t size)
{
    constexpr const char* operation = FILE_OPERATION(SetSize);

    const std::lock_guard lock(m_mutex);
    if (m_suspended)
        TAV_TRY(ReopenForNextIO());
    if (!m_file)
        return TAV_FAILURE_IN(operation, "Invalid resource.");
    if (size == m_size)
        return TAV_SUCCESS_IN(operation);

    // The flush drops what the stream has read ahead, which may be about to be cut off.
    if (std::fflush(m_file.get()) != 0 || ftruncate(fileno(m_file.get()), static_cast<off_t>(size)) != 0)
        return TAV_FAILURE_IN(operation, "Failed to change resource-size");
    if (Contains(m_mode, 'w'))
        m_deleteOnClose = size == 0;
    m_size = size;
    return TAV_SUCCESS_IN(operation);
}

void FileDataAccess::SetType(const char* type)
{
    if (type)
        m_extension = type;
}

int64_t FileDataAccess::Tell()
{
    return m_file ? ftello(m_file.get()) : -1;
}

Status FileDataAccess::Seek64(uint64_t offset, int origin)
{
    constexpr const char* operation = FILE_OPERATION(Seek64);
    constexpr int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};

    if (!m_file)
        return TAV_FAILURE_IN(operation, "File not open");
    if (origin < 0 || origin >= std::ssize(origins))
        return TAV_FAILURE_IN(operation, "Invalid mode");
    if (fseeko(m_file.get(), static_cast<off_t>(offset), origins[origin]) != 0)
        return TAV_FAILURE_IN(operation, "Failed to seek to position");
    return TAV_SUCCESS_IN(operation);
}

Status FileDataAccess::GetReadSubSectionHandle(uint64_t offset, uint64_t length, std::unique_ptr<IfcDataAccess>& out)
{
    constexpr const char* operation = FILE_OPERATION(GetReadSubSectionHandle);

    if (out)
        return TAV_FAILURE_IN(operation, "Subsection data access pointer should be 'null'.");
    if (!RangeFits(offset, length, m_size))
        return TAV_FAILURE_IN(operation, "Subsection spans outside range of data.");

    auto section = std::make_unique<FileDataAccess>();
    TAV_TRY(section->Open(m_path, "rb", m_mask));
    section->m_baseOffset = m_baseOffset + offset;
    section->m_size = length;
    out = std::move(section);
    return TAV_SUCCESS_IN(operation);
}

Status FileDataAccess::GetColocatedDataSource(const char* name, const char* mode, std::unique_ptr<IfcDataAccess>& out)
{
    constexpr const char* operation = FILE_OPERATION(GetColocatedDataSource);

    if (out)
        return TAV_FAILURE_IN(operation, "Colocated data access pointer should be 'null'.");
    const fs::path relative = fs::path(TextRef(name).View()).relative_path();
    if (!name || !*name || !mode || !*mode || std::find(relative.begin(), relative.end(), "..") != relative.end())
        return TAV_FAILURE_IN(operation, "Invalid parameters supplied.");

    const fs::path target = fs::path(m_path).parent_path() / relative;
    const fs::path folder = target.parent_path();
    if (std::error_code error; Contains(mode, 'w') && !folder.empty() && !fs::exists(folder, error))
    {
        fs::create_directories(folder, error);
        if (error)
        {
            std::ostringstream message;
            message << "Unable to create directory " << folder << ", error=" << error;
            return TAV_FAILURE_IN(operation, message.str());
        }
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    }

    auto file = std::make_unique<FileDataAccess>();
    TAV_TRY(file->Open(target.string(), mode));
    out = std::move(file);
    return TAV_SUCCESS_IN(operation);
}

Status FileDataAccess::ListColocatedDataSources(Array& names)
{
    constexpr const char* operation = FILE_OPERATION(ListColocatedDataSources);

    names.Clear();
    const fs::path folder = fs::path(m_path).parent_path() / m_stem;
    if (!fs::exists(folder))
        return TAV_FAILURE_IN(operation, "Invalid colocation directory.");

    std::vector<String> found;
    try
    {
        for (const FolderEntry& entry : ListFolder(folder))
            if (entry.isRegularFile)
                found.emplace_back(entry.path.filename().string());
    }
    catch (const fs::filesystem_error&)
    {
        return TAV_FAILURE_IN(operation, "Unable to locate colocated resources.");
    }

    Array list;
    if (!list.Reserve(TypeInfo::Of<String>(), std::max<uint64_t>(found.size(), 1)))
        throw std::bad_alloc();
    TAV_TRY(list.SetSize(found.size()));
    std::move(found.begin(), found.end(), list.Span<String>().begin());
    names = std::move(list);
    return TAV_SUCCESS_IN(operation);
}

DataAccessHandle OpenFileDataAccess(TextRef path, TextRef mode, int mask, bool deleteOnClose)
{
    DataAccessHandle handle;
    if (auto file = std::make_unique<FileDataAccess>(); file->Open(path, mode, mask, deleteOnClose).IsOk())
        handle.Attach(std::move(file));
    return handle;
}

} // namespace Tav::InternalUtils
