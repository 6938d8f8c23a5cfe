#include "VornaProjectFile/Creator.h"

#include "Commands/Commands.h"
#include "Connection.h"
#include "Header.h"
#include "ScratchResources.h"
#include "VornaProjectFile/Reader.h"

#include <InternalUtils/TextUtils.h>

namespace Tav::OpxFile {
namespace {

namespace fs = std::filesystem;

constexpr const char* NotCreatedMessage = "No project file is being built.";

/// The host may change its working directory while a job runs. Empty for the empty path.
fs::path Anchored(const String& path)
{
    std::error_code ignored;
    return fs::absolute(path.str(), ignored);
}

/// A misspelt entry is refused, since passing over it would leave the file unprotected.
Status Protect(const PropertyContainer& protection, Header& header)
{
    for (const auto& entry : protection)
    {
        const std::string name = entry.GetName();
        String password;
        int64_t date = 0;
        if (name == Protection::Password && entry.Get(password).IsOk())
            header.Password = password.IsEmpty() ? std::nullopt : std::optional(PasswordHash::Of(password.View()));
        else if (name == Protection::ExpirationDate && entry.Get(date).IsOk())
            header.ExpirationDate = date;
        else
            return TAV_FAILURE("The protection setting '" + name + "' is unknown or of the wrong type.");
    }
    return TAV_SUCCESS();
}

/// The header goes in last, so that what a killed process leaves behind is no project file to anybody.
Status WriteProject(const fs::path& path, Header header, const Catalogue& objects, const ScratchResources& resources,
                    ProgressReporter& progress)
{
    ByteWriter catalogue;
    TAV_TRY(objects.Encode(catalogue));

    File file;
    uint64_t end = Reader::HeaderSize;
    ResourceTable table;
    TAV_TRY(file.Create(path));
    TAV_TRY(resources.CopyTo(file, end, table, progress));

    EncodeResourceTable(table, catalogue);
    header.CatalogueExtent = {end, catalogue.Get().size(), ChecksumOf(catalogue.Get())};
    TAV_TRY(file.Write(end, catalogue.Get().size(), catalogue.Get().data()));
    TAV_TRY(file.Write(0, Reader::HeaderSize, header.Encode().data()));
    TAV_TRY(file.Sync());
    return file.Close();
}

} // namespace

struct Creator::Impl
{
    Impl(fs::path destination, const fs::path& scratchFolder, const Header& header, Catalogue objects)
        : Destination(std::move(destination)), ScratchFolder(scratchFolder), FileHeader(header),
          Contents(std::make_shared<ScratchResources>(scratchFolder)),
          Server(std::make_shared<Connection>(std::move(objects), Contents))
    {}

    ~Impl() { Seal(); }

    const Catalogue& Seal()
    {
        Contents->Seal();
        return Server->Seal();
    }

    const fs::path Destination;
    const RemovedAtEnd ScratchFolder;
    const Header FileHeader;
    const std::shared_ptr<ScratchResources> Contents;
    const std::shared_ptr<Connection> Server;
};

Creator::Creator(std::string createdBy) : m_createdBy(std::move(createdBy)) {}

Creator::~Creator() = default;

Status Creator::Create(const String& path, const String& projectName, uint64_t contentVersion,
                       const String& workingFolder, OpxFileType type)
{
    if (m_impl)
        return TAV_FAILURE("A creator builds one project file only.");
    if (path.IsEmpty() || workingFolder.IsEmpty())
        return TAV_FAILURE("A project file needs a path and a working folder.");

    Catalogue objects;
    TAV_TRY(StartProject(objects, projectName, m_createdBy));

    const fs::path destination = Anchored(path);
    const fs::path scratchFolder = Anchored(workingFolder) / ("opx-" + InternalUtils::GenerateUuidString());
    std::error_code error;
    if (!fs::create_directories(scratchFolder, error))
        return TAV_FAILURE("Could not create a folder in '" + workingFolder.str() + "': " + error.message() + '.');
    auto impl = std::make_unique<Impl>(destination, scratchFolder, Header{static_cast<uint32_t>(type), contentVersion},
                                       std::move(objects));

    // The working folder may be one that all users share.
    fs::permissions(scratchFolder, fs::perms::owner_all, error);

    // Better to hear of this now than after all the work. The final rename would put the file in place of a device.
    const fs::file_status older = fs::status(destination, error);
    if (!fs::is_directory(destination.parent_path(), error) || (fs::exists(older) && !fs::is_regular_file(older)))
        return TAV_FAILURE("'" + path.str() + "' does not name a file in an existing folder.");
    m_impl = std::move(impl);
    return TAV_SUCCESS();
}

Status Creator::GetProject(ProjHier::Project& project) const
{
    if (!m_impl)
        return TAV_FAILURE(NotCreatedMessage);
    project = m_impl->Server->GetProject();
    return TAV_SUCCESS();
}

Status Creator::CheckWrites() const
{
    return m_impl ? m_impl->Contents->CheckTransfers() : TAV_FAILURE(NotCreatedMessage);
}

Status Creator::Finalize(String&, const PropertyContainer& protection, bool, const InternalUtils::ExportOptions&,
                         ProgressReporter& progress)
{
    if (!m_impl)
        return TAV_FAILURE(NotCreatedMessage);

    const Catalogue& objects = m_impl->Seal();
    Header header = m_impl->FileHeader;
    TAV_TRY(Protect(protection, header));

    const fs::path folder = m_impl->Destination.parent_path();
    const RemovedAtEnd draft(folder / (".opx-" + InternalUtils::GenerateUuidString() + ".part"));
    TAV_TRY(WriteProject(draft.Path(), header, objects, *m_impl->Contents, progress));

    std::error_code error;
    fs::rename(draft.Path(), m_impl->Destination, error);
    if (error)
        return TAV_FAILURE("Could not create '" + m_impl->Destination.string() + "': " + error.message() + '.');
    File::SyncFolder(folder);
    return TAV_SUCCESS();
}

} // namespace Tav::OpxFile
