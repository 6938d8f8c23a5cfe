#pragma once

#include <CoreUtils/ProgressReporter.h>
#include <InternalUtils/ExportOptions.h>
#include <ProjectHierarchy/Project.h>

#include <memory>
#include <string>

namespace Tav::OpxFile {

enum class OpxFileType : uint32_t
{
    Project = 2
};

/// What the tree given to `Creator::Finalize` may hold.
namespace Protection {
/// A text; the empty one is no password.
inline constexpr const char* Password = "Password";

/// The moment from which the file no longer opens, as i64 seconds since 1970 (UTC).
inline constexpr const char* ExpirationDate = "ExpirationDate";
} // namespace Protection

/// Builds one project file. Nothing appears at the destination, and an older file there stays as it is, until
/// `Finalize` succeeds. The scratch files go with the creator, even if its project lives on.
///
/// A resource that is open for writing holds a file descriptor. Different resources may be written on different
/// threads.
class Creator
{
public:
    /// The name of the creating program, which the file records.
    explicit Creator(std::string createdBy);
    ~Creator();

    /// The folder of `path` must exist. The working folder is created if need be, and other jobs may use it too.
    /// The content version is recorded for the caller's sake.
    Status Create(const String& path, const String& projectName, uint64_t contentVersion, const String& workingFolder,
                  OpxFileType type);

    Status GetProject(ProjHier::Project& project) const;

    /// Fails once anything could not be stored, as `Finalize` then will.
    Status CheckWrites() const;

    /// Writes the file, or fails if anything could not be stored earlier. Either way the project takes no more changes.
    /// The text, the flag and the options have no bearing on this format.
    Status Finalize(String& text, const PropertyContainer& protection, bool flag,
                    const InternalUtils::ExportOptions& options, ProgressReporter& progress);

private:
    struct Impl;

    std::string m_createdBy;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Tav::OpxFile
