#pragma once

#include <CoreUtils/ProgressReporter.h>
#include <ProjectHierarchy/Project.h>

#include <memory>

namespace Tav::OpxFile {

/// Opens a project file, which may come from anywhere: what is wrong with it is a failed status, and `IsDamaged`
/// holds for that status when the file is one of ours that has been cut short or altered.
///
/// The file stays open, on one descriptor, until the reader, its project and all resource handles are gone.
/// Resource handles may be read from any number of threads.
class Reader
{
public:
    /// The header checks need this many of a file's first bytes, and ignore the rest.
    static constexpr uint64_t HeaderSize = 112;

    /// False, with both flags cleared, for a header that is short, damaged or foreign.
    static bool ValidateHeader(const Array& header, bool& hasPassword, bool& hasExpiration);

    /// Every password is correct for a file that has none. Takes a good fraction of a second when it has one.
    static Status AuthenticateHeader(const Array& header, const String& password, bool& passwordCorrect);
    static Status IsExpired(const Array& header, bool& expired);

    /// Refuses a wrong or missing password, and an expired file.
    Status Open(const String& path, const String& password);

    /// Adds "ProjectName", "CreatedBy", "ContentVersion", "FileType", "HasPassword" and any "ExpirationDate".
    Status GetFileInfo(PropertyContainer& info) const;

    /// The project is read-only. Its resources are read where they lie, so no working folder is used.
    Status GetProject(ProjHier::Project& project, ProgressReporter& progress, const String& workingFolder) const;

    /// Fails if the file let a resource handle down after that was opened. A handle can only give a short count,
    /// which its user may have taken for bytes that do not decode: ask this before calling a job a success.
    Status CheckReads() const;

private:
    struct Impl;

    std::shared_ptr<const Impl> m_impl;
};

} // namespace Tav::OpxFile
