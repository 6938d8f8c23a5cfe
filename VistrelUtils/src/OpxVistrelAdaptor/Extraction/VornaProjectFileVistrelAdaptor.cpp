/*
 * Takes the caller's two paths, prepares the output folder, opens the project and passes the
 * reader on to the implementation. The folder is checked before the project is opened, so a
 * problem with the folder is reported first. It must be empty, which means that a second
 * extraction into a filled folder fails.
 */
#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"

#include <CoreUtils/Print.h>
#include <VornaProjectFile/Reader.h>

namespace Tav::OpxVistrel {

VornaProjectFileVistrelAdaptor::VornaProjectFileVistrelAdaptor(const char* projectFilePath, const char* vistrelFolder)
    : m_impl(std::make_unique<Impl>(projectFilePath, vistrelFolder))
{}

// Defined here because deleting the unique_ptr needs the complete type Impl.
VornaProjectFileVistrelAdaptor::~VornaProjectFileVistrelAdaptor() = default;

Status VornaProjectFileVistrelAdaptor::ExtractVistrelData()
{
    return ExtractVistrelData("");
}

Status VornaProjectFileVistrelAdaptor::ExtractVistrelData(const char* password)
{
    OpxFile::Reader reader;
    TAV_TRY(m_impl->GetOpxReader(password, reader));
    return m_impl->InnerExtractVistrelData(reader);
}

Status VornaProjectFileVistrelAdaptor::Impl::GetOpxReader(const String& password, OpxFile::Reader& reader) const
{
    if (vistrelFolder.IsEmpty())
        return TAV_FAILURE("Empty Vistrel Folder Path String");
    if (projectFilePath.IsEmpty())
        return TAV_FAILURE("Empty Opx File Path String");

    // A file in the folder's place is as unusable as a folder that cannot be made.
    const std::filesystem::file_status folder = std::filesystem::status(Root());
    std::error_code error;
    // create_directories gives false both on an error and when it made nothing. It is called only
    // for a path that does not exist, so false counts as failure here.
    if (std::filesystem::exists(folder) ? !std::filesystem::is_directory(folder)
                                        : !std::filesystem::create_directories(Root(), error))
        return TAV_FAILURE("Failed to create Vistrel folder " + vistrelFolder.str());
    if (!std::filesystem::is_empty(Root()))
        return TAV_FAILURE("Non Empty Vistrel folder");

    Status status = reader.Open(projectFilePath, password);
    // The info itself is dropped; reading it is a further test that the opened file can be used.
    if (PropertyContainer info; status.IsOk())
        status = reader.GetFileInfo(info);
    if (!status.IsOk())
        Print("Failed to open %s\n", status.GetMessage());
    return status;
}

} // namespace Tav::OpxVistrel
