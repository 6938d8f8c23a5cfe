#pragma once

#include "ProjectHierarchy/Markups/ChangeEvents.h"
#include "ProjectHierarchy/Markups/MarkupBinder.h"
#include "ProjectHierarchy/Markups/MarkupKinds.h"

#include <Support/Files.h>
#include <Support/StatusChecks.h>
#include <VornaProjectFile/Creator.h>
#include <VornaProjectFile/Reader.h>

#include <gmock/gmock.h>

#include <functional>
#include <optional>

namespace Tav::ProjHier::Markups {

/// Stands before a real connection, notes the commands, and gives the replies that the real one never does.
class Spy : public IfcConnection
{
public:
    explicit Spy(std::shared_ptr<IfcConnection> real) : m_real(std::move(real)) {}

    /// Fails one request, after letting `skip` of its kind through.
    void Refuse(const std::string& command, int skip = 0) { m_refusals[command] = skip; }

    /// The commands since the last call, separated by blanks.
    std::string TakeCommands();

    Status GetServerVersion(uint16_t& major, uint16_t& minor, uint16_t& patch) override;
    Status GetAccessHandle(const PropertyContainer& props, DataAccessHandle& handle) override;

    /// Without one the query fails.
    std::optional<std::array<uint16_t, 3>> version = {{2, 0, 0}};
    std::function<void(std::string_view command, PropertyContainer& reply)> alterReply;
    PropertyContainer lastRequest;

private:
    Status Answer(const char* command, const PropertyContainer& props, const ArrayContainer& arrays,
                  PropertyContainer& reply, ArrayContainer& replyArrays) override;

    std::shared_ptr<IfcConnection> m_real;
    std::map<std::string, int> m_refusals;
    std::string m_commands;
};

/// A project file in the making, with one setup, and a binder that reaches it through a spy.
struct SpiedProject
{
    SpiedProject();

    /// A new tree of what the project holds now.
    MarkupBinder LoadBinder();

    /// Finalises the file, and gives the binder of the file as a reader finds it.
    MarkupBinder FinalizeAndReopen();

    Presentation AddPresentation(const char* baseName = nullptr);
    Snapshot AddSnapshot(Presentation& presentation);

    Testing::TempFolder folder;
    OpxFile::Creator creator{"tests"};
    Project project;
    uint64_t setupId = 0;
    std::shared_ptr<Spy> spy;
    MarkupBinder binder;
};

/// Starts with one presentation that has one empty snapshot.
struct SnapshotFixture : testing::Test, SpiedProject
{
    SnapshotFixture() { spy->TakeCommands(); }

    Presentation presentation = AddPresentation();
    Snapshot snapshot = AddSnapshot(presentation);
};

Markup AddMarkup(Snapshot& snapshot, int32_t shapeType);
Presentation PresentationAt(const MarkupBinder& binder, uint64_t index);
Snapshot SnapshotAt(const MarkupBinder& binder, uint64_t presentation, uint64_t index);
Markup MarkupAt(const Snapshot& snapshot, uint64_t index);

/// Listens on this thread while it exists.
struct EventLog
{
    EventLog() { ChangeListeners::Register(Note, this); }
    ~EventLog() { ChangeListeners::Unregister(Note, this); }

    static void Note(const ChangeEvent& event, void* log) { static_cast<EventLog*>(log)->events.push_back(event); }

    std::vector<ChangeEvent> events;
};

} // namespace Tav::ProjHier::Markups
