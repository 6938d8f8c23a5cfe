#include "Connection.h"

#include "Commands/Commands.h"
#include "Failures.h"

namespace Tav::OpxFile {
namespace {

constexpr const char* AssetContent = "AssetContent";

constexpr CommandGroup (*CommandGroups[])() = {
    ProjectCommands, CoordSystemCommands, SetupCommands, SitemapCommands, GeotagCommands, AssetCommands, MarkupCommands,
};

const CommandRow* FindCommand(std::string_view name)
{
    for (const auto group : CommandGroups)
    {
        for (const CommandRow& command : group())
        {
            if (command.Name == name)
                return &command;
        }
    }
    return nullptr;
}

} // namespace

Connection::Connection(Catalogue catalogue, std::shared_ptr<Resources> resources)
    : m_resources(std::move(resources)), m_catalogue(std::move(catalogue))
{}

ProjHier::Project Connection::GetProject()
{
    const std::lock_guard lock(m_mutex);
    const auto& [id, project] = m_catalogue.Only(ObjType::Project);
    PropertyContainer properties = Pick(project.Props, {Key::ProjectName});
    properties.Set(Key::ProjectId, id);
    return {shared_from_this(), std::move(properties)};
}

const Catalogue& Connection::Seal()
{
    const std::lock_guard lock(m_mutex);
    m_sealed = true;
    return m_catalogue;
}

Status Connection::GetServerVersion(uint16_t& major, uint16_t& minor, uint16_t& patch)
{
    major = 2;
    minor = 0;
    patch = 0;
    return TAV_SUCCESS();
}

Status Connection::Answer(const char* command, const PropertyContainer& props, const ArrayContainer& arrays,
                          PropertyContainer& reply, ArrayContainer& replyArrays)
{
    const TextRef name = command;
    const CommandRow* row = FindCommand(name.View());
    if (!row)
        return TAV_FAILURE("Unknown command '" + name.str() + "'.");

    const std::lock_guard lock(m_mutex);
    TAV_TRY(CheckProjectId(props));
    if (row->Effect == Changes && m_sealed)
        return TAV_FAILURE(ReadOnlyMessage);
    return row->Run({m_catalogue, *m_resources, props, arrays, reply, replyArrays});
}

Status Connection::GetAccessHandle(const PropertyContainer& props, DataAccessHandle& handle)
{
    ResourceKey key;
    TAV_TRY(FindResourceKey(props, key));

    const auto mode = props.GetOr<std::string>(Key::AccessMode);
    if (mode.starts_with('w'))
        return m_resources->OpenForWriting(key, handle);
    if (!IsReadMode(mode) || mode.find('+') != std::string::npos)
        return TAV_FAILURE("A resource cannot be opened in mode '" + mode + "'.");
    if (!m_resources->Has(key))
        return TAV_STATUS(AbsentCode, "The project has no " + key.Describe() + '.');
    return m_resources->OpenForReading(key, handle);
}

Status Connection::CheckProjectId(const PropertyContainer& props) const
{
    if (props.GetOr<uint64_t>(Key::ProjectId) != m_catalogue.Only(ObjType::Project).first)
        return TAV_FAILURE("The request is not for this project.");
    return TAV_SUCCESS();
}

Status Connection::FindResourceKey(const PropertyContainer& props, ResourceKey& key)
{
    const std::lock_guard lock(m_mutex);
    TAV_TRY(CheckProjectId(props));
    if (!props.Has(Key::AssetId))
        return FindSetupResourceKey(m_catalogue, props, key);
    key = {props.GetOr<uint64_t>(Key::AssetId), AssetContent};
    return m_catalogue.Require(ObjType::Asset, key.OwnerId);
}

} // namespace Tav::OpxFile
