#pragma once

#include <CoreUtils/IfcDataAccess.h>

#include <span>
#include <vector>

namespace Tav::ImageIO {

/// Bytes in memory as a data source, for one thread. It borrows what it is given, and copies that on the first write.
class MemoryDataAccess : public IfcDataAccess
{
public:
    explicit MemoryDataAccess(std::span<const uint8_t> borrowed = {}) : m_bytes(borrowed) {}

    uint64_t GetSize() override { return m_bytes.size(); }
    const char* GetName() override { return ""; }
    const char* GetType() override { return ""; }
    const char* GetAccessMode() override { return "r+b"; }
    uint64_t Read(uint64_t offset, uint64_t count, void* buffer) override;
    uint64_t Write(uint64_t offset, uint64_t count, const void* data) override;
    Status SetSize(uint64_t size) override;
    void SetType(const char*) override {}
    void Close() override {}

private:
    bool OwnAndResize(uint64_t size);

    std::span<const uint8_t> m_bytes;
    std::vector<uint8_t> m_owned;
};

} // namespace Tav::ImageIO
