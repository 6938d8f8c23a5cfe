/*
 * Creates a project file and fills it through the project library, and reads one back for checks.
 * The constructor opens the creator and takes from it the project and its terrestrial part, on
 * which the adding methods then work. Coordinate systems and report settings go as key-value
 * requests over the project's link. Failures become exceptions through `Must`, except that
 * `Finalize` hands its status to the caller. Finalize comes last, once the content is in.
 */
#include "Projects/ProjectBuilder.h"

#include <ProjectHierarchy/Thumbnail.h>
#include <ProjectHierarchy/Vocabulary.h>
#include <VornaProjectFile/Reader.h>

namespace Testing {

using namespace Tav;
using namespace Tav::ProjHier;

void Must(const Status& status)
{
    if (!status.IsOk())
        throw std::runtime_error(std::string(status.GetFunction()) + ": " + status.GetMessage());
}

namespace {

/// Sends a request that creates a coordinate system, and gives its id.
uint64_t CreateSystem(const ProjectLink& link, const char* command, PropertyContainer request, const std::string& name,
                      const Pose& pose)
{
    // The request comes by value with the keys of its command already set. The name and pose added
    // here therefore stay out of the caller's container.
    request.Set(Key::CoordSystemName, name);
    request.Set(Key::Position, pose.Position);
    request.Set(Key::Rotation, pose.Rotation);
    PropertyContainer reply;
    Must(link.Connection->Request(command, request, reply));
    return reply.GetOr<uint64_t>(Key::CoordSystemId);
}

} // namespace

ProjectBuilder::ProjectBuilder(const std::filesystem::path& file, const char* name)
{
    // The steps depend on each other: the project comes from the creator, and the terrestrial part
    // from the project. For a bare file name such as "a.opx" the parent path is empty, so the
    // working folder is "work" in the current directory.
    Must(m_creator.Create(file.string(), name, 2, (file.parent_path() / "work").string(),
                          OpxFile::OpxFileType::Project));
    Must(m_creator.GetProject(m_project));
    Must(m_project.GetTerrestrial(m_terrestrial));
}

Setup ProjectBuilder::AddSetup(const std::string& name, const Pose& pose, const PropertyContainer& metadata)
{
    Setup setup;
    Must(m_terrestrial.CreateSetup(name, pose.Position, pose.Rotation, setup, metadata, "", false, false));
    return setup;
}

uint64_t ProjectBuilder::AddAsset(AssetRec asset, std::string_view content)
{
    DataAccessHandle handle;
    // Create comes first because the handle is opened by the asset's id. The record is a copy, so
    // the caller's own record does not receive that id.
    Must(Asset::Create(m_project, asset));
    Must(Asset::GetAccessHandle(m_project, asset.AssetId, handle, "wb"));
    AppendBytes(handle, content);
    return asset.AssetId;
}

uint64_t ProjectBuilder::AddUserCoordSystem(const std::string& name, const Pose& pose, bool makeActive)
{
    Workspace workspace;
    Must(m_project.GetDefaultWorkspace(workspace));
    const ProjectLink link = m_project.GetLink();
    PropertyContainer request = link.NewRequest(Key::WorkspaceId, workspace.GetId());
    // The system belongs to the default workspace, whose id is in the request.
    const uint64_t id = CreateSystem(link, Command::CreateCoordSystem, request, name, pose);
    if (makeActive)
    {
        // The same request serves again: it still holds just the workspace id, as `CreateSystem`
        // worked on a copy.
        request.Set(Key::ActiveUcsId, id);
        Must(link.Connection->Request(Command::SetActiveUcs, request));
    }
    return id;
}

uint64_t ProjectBuilder::AddControlCoordSystem(const ControlCoordSystemRec& system)
{
    const ProjectLink link = m_project.GetLink();
    PropertyContainer request = link.NewRequest(Key::SetupId, system.SetupId);
    request.Set(Key::OffsetVector3D, system.OffsetVector3D);
    request.Set(Key::WellKnownText, system.WellKnownText);
    return CreateSystem(link, Command::CreateControlCoordSystem, request, system.CoordSystemName,
                        {system.Position, system.Rotation});
}

void ProjectBuilder::SetReportMetadata(const ReportMetadata& report)
{
    const ProjectLink link = m_project.GetLink();
    PropertyContainer request = link.NewRequest(Key::ReportAssetId, report.ReportAssetId), reply;
    // One generic lambda takes settings of differing types, each stored under the key that comes
    // with it.
    ForEachReportSetting(report, [&](const char* key, const auto& setting) { request.Set(key, setting); });

    // Without a logo the array stays empty but is still sent under its key, so the request has the
    // same form in both cases.
    Array logo;
    if (!report.ReportCompanyLogo.IsEmpty())
        Must(EncodeThumbnail(report.ReportCompanyLogo, logo, 1));
    ArrayContainer arrays, replyArrays;
    arrays.Add(Key::ReportCompanyLogo, logo);
    Must(link.Connection->Request(Command::SetProjectProperties, request, arrays, reply, replyArrays));
}

Status ProjectBuilder::Finalize(const PropertyContainer& protection)
{
    String text;
    ProgressReporter progress;
    // The text and the progress are required by the call but not passed on. The status is returned
    // unchecked, so a caller that needs the file must test it, for example with `Must`.
    return m_creator.Finalize(text, protection, false, {}, progress);
}

Project OpenProject(const std::filesystem::path& file, const char* password)
{
    OpxFile::Reader reader;
    Project project;
    Must(reader.Open(file.string(), password));
    Must(reader.GetProject(project, ProgressReporter::GetNullReporter(), ""));
    return project;
}

std::vector<Setup> SetupsOf(const Project& project)
{
    Terrestrial terrestrial;
    Setups list;
    Must(project.GetTerrestrial(terrestrial));
    Must(terrestrial.GetSetups(list));
    std::vector<Setup> setups;
    // The new element is constructed in place and then filled by `Get`, so the result keeps one
    // setup for each entry, in order.
    for (const auto& entry : list)
        Must(entry.Get(setups.emplace_back()));
    return setups;
}

void AppendBytes(const DataAccessHandle& handle, std::string_view bytes)
{
    // Writing starts at the present size, so repeated calls add to the end: 10 bytes and then 5
    // leave 15. A short write counts as a failure.
    if (handle->Write(handle->GetSize(), bytes.size(), bytes.data()) != bytes.size())
        throw std::runtime_error("Could not write a resource.");
}

std::string ReadBytes(const DataAccessHandle& handle)
{
    // The buffer gets its full size first, because `Read` fills existing memory. An empty resource
    // gives an empty string.
    std::string bytes(handle->GetSize(), '\0');
    if (handle->Read(0, bytes.size(), bytes.data()) != bytes.size())
        throw std::runtime_error("Could not read a resource.");
    return bytes;
}

} // namespace Testing
