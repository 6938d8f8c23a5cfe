#pragma once

#include <CoreUtils/IfcDataAccess.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace Tav::InternalUtils {

/// A file, by UTF-8 path and stdio mode. `Read`, `Write`, `SetSize` and `Suspend` may be called from several threads
/// at once; the other operations may not run beside them.
///
/// Its co-located sources lie in the folder that is named after it: "scan/mask.png" beside "scan.qjx".
class FileDataAccess : public IfcDataAccess
{
public:
    ~FileDataAccess() override;

    /// The file name must have an extension. Every byte read or written is XORed with the low byte of `mask`.
    /// The mode "Emulate" opens nothing: it gives an empty source with the file's name and co-located sources.
    Status Open(TextRef path, TextRef mode, int mask = 0, bool deleteOnClose = false);

    const char* GetPath() const { return m_path.c_str(); }

    uint64_t GetSize() override;
    const char* GetName() override { return m_stem.c_str(); }
    const char* GetType() override { return m_extension.c_str(); }
    const char* GetAccessMode() override { return m_mode.c_str(); }
    uint64_t Read(uint64_t offset, uint64_t count, void* buffer) override;

    /// The bytes have been handed to the operating system when it returns.
    uint64_t Write(uint64_t offset, uint64_t count, const void* data) override;

    /// In a "w" mode, a change to size 0 marks the file for deletion on close, and any other change clears that mark.
    Status SetSize(uint64_t size) override;

    void SetType(const char* type) override;
    void Close() override;
    Status GetColocatedDataSource(const char* name, const char* mode, std::unique_ptr<IfcDataAccess>& out) override;
    Status ListColocatedDataSources(Array& names) override;

    /// A read is not stopped at the section's end.
    Status GetReadSubSectionHandle(uint64_t offset, uint64_t length, std::unique_ptr<IfcDataAccess>& out) override;

    void Suspend() override;

    /// The stdio position, or -1 when no file is open.
    virtual int64_t Tell();

    /// The origins 0, 1 and 2 are the start, the current position and the end.
    virtual Status Seek64(uint64_t offset, int origin);

private:
    struct FileCloser
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    Status ReopenForNextIO();
    bool PrepareTransfer(uint64_t position);
    bool WritePieces(uint64_t count, const uint8_t* bytes);

    std::unique_ptr<std::FILE, FileCloser> m_file;
    std::string m_path;
    std::string m_stem;
    std::string m_extension;
    std::string m_mode;
    uint64_t m_size = 0;
    uint8_t m_mask = 0;
    uint64_t m_baseOffset = 0; // Where a sub-section starts.
    bool m_deleteOnClose = false;
    bool m_suspended = false;
    int64_t m_savedPosition = 0;
    std::mutex m_mutex;
};

/// A handle on a newly opened `FileDataAccess`, or an empty one when the file cannot be opened.
DataAccessHandle OpenFileDataAccess(TextRef path, TextRef mode, int mask = 0, bool deleteOnClose = false);

} // namespace Tav::InternalUtils
