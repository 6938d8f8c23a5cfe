#pragma once

#include "CoreUtils/Array.h"
#include "CoreUtils/Status.h"

#include <memory>

namespace Tav {

/// A random-access source and sink of bytes: a file, a window onto one, a resource of a project, an upload.
/// Each implementation says how far it may be used from several threads.
class IfcDataAccess
{
public:
    IfcDataAccess() = default;
    IfcDataAccess(const IfcDataAccess&) = delete;
    IfcDataAccess& operator=(const IfcDataAccess&) = delete;
    virtual ~IfcDataAccess() = default;

    virtual uint64_t GetSize() = 0;

    /// For a file: its name without folder and extension, and its extension without the dot.
    virtual const char* GetName() = 0;
    virtual const char* GetType() = 0;

    /// A stdio mode such as "rb" or "w+b"; see `IsReadMode` and `IsWriteMode`.
    virtual const char* GetAccessMode() = 0;

    /// Both give the number of bytes transferred. Anything but `count` is a failure.
    virtual uint64_t Read(uint64_t offset, uint64_t count, void* buffer) = 0;
    virtual uint64_t Write(uint64_t offset, uint64_t count, const void* data) = 0;

    virtual Status SetSize(uint64_t size) = 0;
    virtual void SetType(const char* type) = 0;

    /// The last handle calls it just before it deletes the object.
    virtual void Close() = 0;

    // The optional operations, which fail unless they are overridden. `out` must be null on entry.

    virtual Status EnableLogging();

    /// Opens a source that lies beside this one, by a relative name.
    virtual Status GetColocatedDataSource(const char* name, const char* mode, std::unique_ptr<IfcDataAccess>& out);

    /// An array of `String`: the names that `GetColocatedDataSource` accepts after this source's name and a "/".
    virtual Status ListColocatedDataSources(Array& names);

    /// A read-only source over some of this one's bytes.
    virtual Status GetReadSubSectionHandle(uint64_t offset, uint64_t length, std::unique_ptr<IfcDataAccess>& out);

    /// Gives operating-system resources back until the next operation needs them.
    virtual void Suspend() {}

    /// Whether a handle has ever owned this object; `mark` says that one does now.
    bool InUse(bool mark) { return m_inUse = m_inUse || mark; }

private:
    bool m_inUse = false;
};

constexpr bool IsReadMode(std::string_view mode)
{
    return mode.starts_with('r');
}

constexpr bool IsWriteMode(std::string_view mode)
{
    return mode.starts_with('w') || (mode.size() > 1 && mode[1] == '+');
}

/// Shared ownership of an `IfcDataAccess`: the last handle closes and deletes it, on whichever thread that is.
class DataAccessHandle
{
public:
    /// Takes ownership of a new object. Refuses null, and an object that a handle has owned before.
    bool Attach(IfcDataAccess* object);
    bool Attach(std::unique_ptr<IfcDataAccess> object) { return Attach(object.release()); }

    void Reset() { m_access.reset(); }
    bool IsValid() const { return m_access != nullptr; }
    IfcDataAccess* Get() const { return m_access.get(); }
    IfcDataAccess* operator->() const { return m_access.get(); }

private:
    std::shared_ptr<IfcDataAccess> m_access;
};

} // namespace Tav
