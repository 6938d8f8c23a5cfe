/*
 * Backs an array by a mapped range of a file, which is created or lengthened first when the
 * mapping is writable. On release a writable file is deleted if so asked, or else cut after the
 * bytes that the last handle reported in use.
 */
#include "ArrayStorage.h"
#include "CoreUtils/Logger.h"
#include "CoreUtils/Print.h"

#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
namespace ipc = boost::interprocess;

namespace Tav {

namespace {

/// Creates the file if need be, and adds zeros up to `length`.
bool Lengthen(const fs::path& path, uint64_t length)
{
    std::error_code error;
    // Append mode creates a missing file without emptying an existing one, and the temporary
    // stream is closed again before the resize.
    if (std::ofstream(path, std::ios::app))
        fs::resize_file(path, length, error);
    else
        error.assign(errno, std::generic_category());
    if (error)
        GetLogger()->error("Error: Failed to open \"{}\" for writing (wb). Errno = {}: {}.", path.string(),
                           error.value(), error.message());
    return !error;
}

} // namespace

class Array::Storage::Mapped final : public Storage
{
public:
    Mapped(const fs::path& path, ipc::mode_t mode, uint64_t offset, uint64_t bytes, bool deleteOnRelease)
        : m_path(path),
          m_region(ipc::file_mapping(path.c_str(), mode), mode, static_cast<ipc::offset_t>(offset), bytes),
          m_offset(offset), m_bytesInUse(bytes), m_deleteOnRelease(deleteOnRelease)
    {}

    ~Mapped() override
    {
        if (m_region.get_mode() == ipc::read_only)
            return;
        // Read before the region is dropped, which must happen before the file is removed or cut.
        // With offset 100, 800 bytes mapped and 80 in use, the file ends at 180.
        const bool shrunk = m_bytesInUse < m_region.get_size();
        m_region = {};

        std::error_code ignored;
        if (m_deleteOnRelease)
            fs::remove(m_path, ignored);
        else if (shrunk)
            fs::resize_file(m_path, m_offset + m_bytesInUse, ignored);
    }

    void* GetData() override { return m_region.get_address(); }
    bool IsOwned() const override { return false; }
    void NoteBytesInUse(uint64_t bytes) override { m_bytesInUse = bytes; }

private:
    fs::path m_path;
    ipc::mapped_region m_region;
    uint64_t m_offset;
    // Atomic because handles on different threads may let go at the same time.
    std::atomic<uint64_t> m_bytesInUse;
    bool m_deleteOnRelease;
};

std::shared_ptr<Array::Storage> Array::Storage::Map(const String& path, bool readOnly, uint64_t offset, uint64_t bytes,
                                                    bool deleteOnRelease)
{
    const fs::path file = path.c_str();
    std::error_code missing;
    const uint64_t length = fs::file_size(file, missing);
    // A file that is long enough is left alone. A shorter or missing one fails a read-only
    // mapping, since that never changes the file.
    if ((missing || length < offset + bytes) && (readOnly || !Lengthen(file, offset + bytes)))
        return nullptr;

    try
    {
        return std::make_shared<Mapped>(file, readOnly ? ipc::read_only : ipc::read_write, offset, bytes,
                                        deleteOnRelease);
    }
    catch (const ipc::interprocess_exception& error)
    {
        Print("%s\n", error.what());
        return nullptr;
    }
}

} // namespace Tav
