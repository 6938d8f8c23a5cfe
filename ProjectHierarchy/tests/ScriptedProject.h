/*
 * Lets tests run the project classes against a connection that answers from a table and records
 * what it was asked. `Answer` logs the command, properties and arrays, then hands out the scripted
 * tree, arrays and status. The fixture uses this to obtain its objects first, then clears the
 * script and the command list so that a test starts with neither.
 */
#pragma once

#include <ProjectHierarchy/Asset.h>
#include <ProjectHierarchy/Sitemap.h>

#include <Projects/Trees.h>
#include <Support/StatusChecks.h>

#include <gmock/gmock.h>

namespace Tav::ProjHier {

using Testing::Json;
using Testing::Tree;

/// Gives the replies that a project file never gives, and shows what was sent.
class ScriptedConnection : public IfcConnection
{
public:
    std::map<std::string, PropertyContainer> replies;
    // Handed out with every reply, whatever the command.
    ArrayContainer replyArrays;
    // Success by default. It is returned together with the reply, which is filled in even when
    // this is a failure.
    Status outcome;
    std::array<uint16_t, 3> version{2, 0, 0};

    std::vector<std::string> commands;
    PropertyContainer lastProps;
    ArrayContainer lastArrays;

    Status GetServerVersion(uint16_t& major, uint16_t& minor, uint16_t& patch) override
    {
        // `std::tie` cannot be assigned from an array, so `std::tuple_cat` first turns it into a
        // tuple.
        std::tie(major, minor, patch) = std::tuple_cat(version);
        return {};
    }

    Status GetAccessHandle(const PropertyContainer& props, DataAccessHandle&) override
    {
        return Request("GetAccessHandle", props);
    }

private:
    Status Answer(const char* command, const PropertyContainer& props, const ArrayContainer& arrays,
                  PropertyContainer& reply, ArrayContainer& arraysOut) override
    {
        commands.push_back(command);
        lastProps = props;
        lastArrays = arrays;
        // A command without a script gets an empty tree here, not an error.
        reply = replies[command];
        arraysOut = replyArrays;
        return outcome;
    }
};

/// Project 1, with terrestrial 2, setup 3 and workspace 4, whose active coordinate system is 5.
class ScriptedProject : public testing::Test
{
protected:
    using Setup = ProjHier::Setup; // The test's base class has a member of this name.

    void SetUp() override
    {
        server->replies["GetTerrestrial"] = Tree({{"TerrestrialId", 2}});
        server->replies["CreateSetup"] = Tree({{"SetupId", 3}});
        server->replies["GetDefaultWorkspace"] = Tree({{"WorkspaceId", 4}, {"ActiveUcsId", 5}});
        // The order matters: the setup is created through the terrestrial.
        ASSERT_OK(project.GetTerrestrial(terrestrial));
        ASSERT_OK(CreateSetup(setup));
        ASSERT_OK(project.GetDefaultWorkspace(workspace));
        // The objects keep their ids, but later requests no longer find these replies.
        server->replies.clear();
        server->commands.clear();
    }

    Status CreateSetup(Setup& created, bool withPoints = false) const
    {
        return terrestrial.CreateSetup("Hall", {1, 2, 3}, NoRotation, created, {}, "", false, withPoints);
    }

    // Must be declared before `project`, whose initializer uses it.
    const std::shared_ptr<ScriptedConnection> server = std::make_shared<ScriptedConnection>();
    const Project project{server, Tree({{"ProjectId", 1}})};
    Terrestrial terrestrial;
    Setup setup;
    Workspace workspace;
};

} // namespace Tav::ProjHier
