#pragma once

#include <CoreUtils/IfcDataAccess.h>

namespace Tav::ImageIO {

/// A window onto one face of a cube-map container. It keeps its parent alive, and is as thread-safe as the parent.
/// Reads and writes are not stopped at the window's end.
class CubemapDataAccess : public IfcDataAccess
{
public:
    Status Set(const DataAccessHandle& parent, uint64_t start, uint64_t end);

    uint64_t GetSize() override { return m_size; }
    const char* GetName() override { return m_parent.IsValid() ? m_parent->GetName() : nullptr; }
    const char* GetType() override { return m_parent.IsValid() ? m_parent->GetType() : nullptr; }
    const char* GetAccessMode() override { return m_parent.IsValid() ? m_parent->GetAccessMode() : nullptr; }
    uint64_t Read(uint64_t position, uint64_t count, void* buffer) override;
    uint64_t Write(uint64_t position, uint64_t count, const void* data) override;

    /// Changes the window only.
    Status SetSize(uint64_t size) override;

    void SetType(const char* type) override;
    void Close() override;
    void Suspend() override;

private:
    DataAccessHandle m_parent;
    uint64_t m_offset = 0;
    uint64_t m_size = 0;
};

} // namespace Tav::ImageIO
