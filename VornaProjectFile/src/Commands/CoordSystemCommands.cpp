#include "Commands.h"

namespace Tav::OpxFile {
namespace {

// A workspace's user coordinate systems are of the kind CoordSystem, the project's control systems of this one.
constexpr const char* ControlSystem = ObjType::SurveyControl;

Status RequireEntries(const Call& call, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
    {
        if (!call.Props.Has(key))
            return TAV_FAILURE(std::string("The request lacks '") + key + "'.");
    }
    return TAV_SUCCESS();
}

Status CreateCoordSystem(const Call& call)
{
    TAV_TRY(call.Require(ObjType::Workspace, Key::WorkspaceId));
    TAV_TRY(RequireEntries(call, {Key::Position, Key::Rotation}));

    Object system{Pick(call.Props, {Key::Position, Key::Rotation, Key::CoordSystemIsControl, Key::WellKnownText})};
    system.Name = call.Props.GetOr<std::string>(Key::CoordSystemName);
    uint64_t namesake = 0;
    if (system.Name.empty() || call.Objects.GetIdByName(ObjType::CoordSystem, system.Name, namesake).IsOk())
        return TAV_FAILURE("A coordinate system needs a name of its own.");
    return call.Create(ObjType::CoordSystem, Key::CoordSystemId, std::move(system));
}

Status GetCoordSystems(const Call& call)
{
    TAV_TRY(call.Require(ObjType::Workspace, Key::WorkspaceId));
    for (const auto& [id, system] : call.Objects.All(ObjType::CoordSystem))
        call.Reply.Set(ProjHier::IdToKey(id), system.Name);
    return TAV_SUCCESS();
}

Status GetCoordSystem(const Call& call)
{
    TAV_TRY(call.Require(ObjType::Workspace, Key::WorkspaceId));
    uint64_t id = 0;
    const Object* system = nullptr;
    TAV_TRY(call.Objects.GetIdByName(ObjType::CoordSystem, call.Props.GetOr<std::string>(Key::CoordSystemName), id));
    TAV_TRY(call.Objects.Get(ObjType::CoordSystem, id, system));
    call.Reply = system->Props;
    return TAV_SUCCESS();
}

Status SetActiveUcs(const Call& call)
{
    TAV_TRY(call.Require(ObjType::Workspace, Key::WorkspaceId));
    TAV_TRY(call.RequireUnlessZero(ObjType::CoordSystem, Key::ActiveUcsId));
    auto [id, workspace] = call.Objects.Only(ObjType::Workspace);
    workspace.Props.Set(Key::ActiveUcsId, call.Id(Key::ActiveUcsId));
    return call.Objects.Put(ObjType::Workspace, id, std::move(workspace));
}

Status CreateControlCoordSystem(const Call& call)
{
    const auto needed = {Key::CoordSystemName, Key::SetupId, Key::Position, Key::Rotation, Key::OffsetVector3D};
    TAV_TRY(RequireEntries(call, needed));
    TAV_TRY(call.RequireUnlessZero(ObjType::Setup, Key::SetupId));
    Object system{Pick(call.Props, needed)};
    system.Props.Set(Key::WellKnownText, call.Props.GetOr<String>(Key::WellKnownText));
    return call.Create(ControlSystem, Key::CoordSystemId, std::move(system));
}

Status GetAllControlCoordSystems(const Call& call)
{
    return call.ListAll(ControlSystem);
}

constexpr CommandRow Rows[] = {
    {Command::CreateCoordSystem, Changes, CreateCoordSystem},
    {Command::GetCoordSystems, Reads, GetCoordSystems},
    {Command::GetCoordSystem, Reads, GetCoordSystem},
    {Command::SetActiveUcs, Changes, SetActiveUcs},
    {Command::CreateControlCoordSystem, Changes, CreateControlCoordSystem},
    {Command::GetAllControlCoordSystems, Reads, GetAllControlCoordSystems},
};

} // namespace

CommandGroup CoordSystemCommands()
{
    return Rows;
}

} // namespace Tav::OpxFile
