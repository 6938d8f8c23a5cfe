#include "Commands.h"

namespace Tav::OpxFile {
namespace {

Status GetProjectProperties(const Call& call)
{
    const Object& project = call.Objects.Only(ObjType::Project).second;
    call.Reply = project.Props;
    call.ReplyBlob(project, Key::ReportCompanyLogo, Key::ReportCompanyLogo);
    return TAV_SUCCESS();
}

/// Changes the entries that the request has, and leaves the others.
Status SetProjectProperties(const Call& call)
{
    TAV_TRY(call.RequireUnlessZero(ObjType::Asset, Key::ReportAssetId));
    auto [id, project] = call.Objects.Only(ObjType::Project);
    for (const auto& entry : call.Props)
        TAV_TRY(project.Props.CopyFrom(entry.GetName(), call.Props));
    TAV_TRY(call.KeepBlob(Key::ReportCompanyLogo, project, Key::ReportCompanyLogo));
    return call.Objects.Put(ObjType::Project, id, std::move(project));
}

Status GetDefaultWorkspace(const Call& call)
{
    call.Reply = call.Objects.Only(ObjType::Workspace).second.Props;
    return TAV_SUCCESS();
}

Status GetTerrestrial(const Call& call)
{
    return call.Reply.Set(Key::TerrestrialId, call.Objects.Only(ObjType::Terrestrial).first);
}

constexpr CommandRow Rows[] = {
    {Command::GetProjectProperties, Reads, GetProjectProperties},
    {Command::SetProjectProperties, Changes, SetProjectProperties},
    {Command::GetDefaultWorkspace, Reads, GetDefaultWorkspace},
    {Command::GetTerrestrial, Reads, GetTerrestrial},
};

} // namespace

CommandGroup ProjectCommands()
{
    return Rows;
}

Status StartProject(Catalogue& objects, const String& name, const String& createdBy)
{
    Object project;
    project.Props.Set(Key::ProjectName, name);
    project.Props.Set(CreatedByKey, createdBy);
    TAV_TRY(objects.Put(ObjType::Project, objects.NewId(), std::move(project)));

    const uint64_t workspaceId = objects.NewId();
    Object workspace;
    workspace.Props.Set(Key::WorkspaceId, workspaceId);
    workspace.Props.Set(Key::WorkspaceName, "Default");
    workspace.Props.Set(Key::ActiveUcsId, uint64_t{0});
    workspace.Props.Set(Key::SharedWorkspaceFlag, false);
    workspace.Props.Set(Key::ClipStackName, "");
    TAV_TRY(objects.Put(ObjType::Workspace, workspaceId, std::move(workspace)));

    return objects.Put(ObjType::Terrestrial, objects.NewId(), {});
}

} // namespace Tav::OpxFile
