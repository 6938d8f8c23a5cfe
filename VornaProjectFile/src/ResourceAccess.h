#pragma once

#include "Failures.h"
#include "File.h"

#include <atomic>
#include <memory>

namespace Tav::OpxFile {

/// What the handles on one project's resources share with their source.
struct AccessState
{
    /// A handle can only answer with a short count, and its user may not look at that.
    FirstFailure Failure;

    /// Set when the project takes no more changes.
    std::atomic<bool> Sealed = false;
};

/// Reads a stretch of a file, and never beyond it. Any number of threads may read at once.
class ResourceReader : public IfcDataAccess
{
public:
    ResourceReader(std::string name, std::shared_ptr<File> file, uint64_t offset, uint64_t size,
                   std::shared_ptr<AccessState> state);

    uint64_t GetSize() override { return m_size; }
    const char* GetName() override { return m_name.c_str(); }
    const char* GetType() override { return m_type.c_str(); }
    const char* GetAccessMode() override { return "rb"; }
    uint64_t Read(uint64_t offset, uint64_t count, void* buffer) override;
    uint64_t Write(uint64_t, uint64_t, const void*) override { return 0; }
    Status SetSize(uint64_t size) override;
    void SetType(const char* type) override;
    void Close() override {}

protected:
    std::shared_ptr<File> m_file;
    std::shared_ptr<AccessState> m_state;
    std::atomic<uint64_t> m_size;

private:
    std::string m_name;
    std::string m_type;
    uint64_t m_offset;
};

/// Writes a new file of its own, and reads it back. Threads may write different stretches at once.
class ResourceWriter final : public ResourceReader
{
public:
    ResourceWriter(std::string name, std::shared_ptr<File> file, std::shared_ptr<AccessState> state)
        : ResourceReader(std::move(name), std::move(file), 0, 0, std::move(state))
    {}

    const char* GetAccessMode() override { return "wb"; }
    uint64_t Write(uint64_t offset, uint64_t count, const void* data) override;
    Status SetSize(uint64_t size) override;
    void Close() override { m_state->Failure.Note(m_file->Close()); }
};

} // namespace Tav::OpxFile
