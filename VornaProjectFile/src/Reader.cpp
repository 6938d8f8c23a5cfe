/*
 * Opens a project file for reading, and answers questions about a header on its own. Open goes
 * from the header to admission and then to the catalogue, and only after that builds the resources
 * and the connection that serves the project. All that it gathers lives in one Impl, whose absence
 * means that no file is open.
 */
#include "VornaProjectFile/Reader.h"

#include "Commands/Commands.h"
#include "Connection.h"
#include "Header.h"
#include "StoredResources.h"
#include "VornaProjectFile/Creator.h"

#include <CoreUtils/CheckedMath.h>

namespace Tav::OpxFile {
namespace {

constexpr const char* NotOpenMessage = "No project file is open.";

Status ReadHeader(const File& file, Header& header)
{
    // A file shorter than a header is read as far as it goes, so that Decode can tell a foreign
    // file from one of ours that was cut short.
    Bytes bytes(std::min(file.GetInitialSize(), Reader::HeaderSize));
    TAV_TRY(file.Read(0, bytes.size(), bytes.data()));
    return header.Decode(bytes);
}

Status Admit(const Header& header, const String& password)
{
    if (header.IsExpired())
        return TAV_FAILURE("The project file has expired.");
    // Without this check a missing password would be reported as a wrong one. A file that has no
    // password takes any.
    if (header.Password && password.IsEmpty())
        return TAV_FAILURE("The project file needs a password.");
    if (!header.Accepts(password.View()))
        return TAV_FAILURE("The password is wrong.");
    return TAV_SUCCESS();
}

Status ReadCatalogue(const File& file, const Extent& extent, Catalogue& objects, ResourceTable& resources)
{
    // The catalogue must be the last thing in the file: with offset 5000 and size 300, the file
    // has to be 5300 bytes long. The test comes before the buffer is allocated, so that a size
    // taken from the header cannot ask for more memory than the file has bytes.
    if (CheckedSum(extent.Offset, extent.Size) != file.GetInitialSize())
        return TAV_DAMAGED("it does not have the length that its header states.");
    TAV_TRY(Verify(file, extent, "its catalogue"));

    Bytes bytes(extent.Size);
    TAV_TRY(file.Read(extent.Offset, bytes.size(), bytes.data()));
    ByteReader in(bytes);
    TAV_TRY(objects.Decode(in));
    return DecodeResourceTable(in, extent.Offset, resources);
}

} // namespace

struct Reader::Impl
{
    Header FileHeader;
    std::shared_ptr<StoredResources> Contents;
    std::shared_ptr<Connection> Server;
    const Catalogue* Objects = nullptr;
};

bool Reader::ValidateHeader(const Array& header, bool& hasPassword, bool& hasExpiration)
{
    Header decoded;
    const bool isValid = decoded.Decode(header.Span<uint8_t>()).IsOk();
    // After a failed decode both flags come out false, since the header then still has its
    // defaults.
    hasPassword = decoded.Password.has_value();
    hasExpiration = decoded.ExpirationDate.has_value();
    return isValid;
}

Status Reader::AuthenticateHeader(const Array& header, const String& password, bool& passwordCorrect)
{
    Header decoded;
    TAV_TRY(decoded.Decode(header.Span<uint8_t>()));
    passwordCorrect = decoded.Accepts(password.View());
    return TAV_SUCCESS();
}

Status Reader::IsExpired(const Array& header, bool& expired)
{
    Header decoded;
    TAV_TRY(decoded.Decode(header.Span<uint8_t>()));
    expired = decoded.IsExpired();
    return TAV_SUCCESS();
}

Status Reader::Open(const String& path, const String& password)
{
    // Any failure below therefore leaves the reader closed, not on the file it had before.
    m_impl.reset();

    const auto file = std::make_shared<File>();
    Header header;
    TAV_TRY(file->Open(path.str()));
    TAV_TRY(ReadHeader(*file, header));
    TAV_TRY(Admit(header, password));

    Catalogue objects;
    ResourceTable table;
    TAV_TRY(ReadCatalogue(*file, header.CatalogueExtent, objects, table));

    const auto resources = std::make_shared<StoredResources>(file, std::move(table));
    const auto connection = std::make_shared<Connection>(std::move(objects), resources);
    // The resources are kept beside the connection that uses them, so that CheckReads can ask them
    // about reads that failed through their handles.
    m_impl = std::make_shared<Impl>(Impl{header, resources, connection, &connection->Seal()});
    return TAV_SUCCESS();
}

Status Reader::GetFileInfo(PropertyContainer& info) const
{
    if (!m_impl)
        return TAV_FAILURE(NotOpenMessage);

    const Header& header = m_impl->FileHeader;
    const PropertyContainer& project = m_impl->Objects->Only(ObjType::Project).second.Props;
    info.Set(Key::ProjectName, project.GetOr<String>(Key::ProjectName));
    info.Set(CreatedByKey, project.GetOr<String>(CreatedByKey));
    info.Set("ContentVersion", header.ContentVersion);
    info.Set("FileType", header.FileType);
    info.Set("HasPassword", header.Password.has_value());
    if (header.ExpirationDate)
        info.Set(Protection::ExpirationDate, *header.ExpirationDate);
    return TAV_SUCCESS();
}

Status Reader::GetProject(ProjHier::Project& project, ProgressReporter& progress, const String&) const
{
    const ProgressUpdater completesTheShare(progress);
    if (!m_impl)
        return TAV_FAILURE(NotOpenMessage);
    project = m_impl->Server->GetProject();
    return TAV_SUCCESS();
}

Status Reader::CheckReads() const
{
    return m_impl ? m_impl->Contents->CheckReads() : TAV_FAILURE(NotOpenMessage);
}

} // namespace Tav::OpxFile
