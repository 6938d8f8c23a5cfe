/*
 * Puts a recording connection between a binder and a real project file, so that tests can see,
 * refuse or alter the requests that the binder makes. The fixture builds the file and its setup
 * first, then wraps the project's connection in the spy, and only then loads the binder through
 * it. The helpers return the object they add or look up, which lets tests chain them.
 */
#include "SpiedProject.h"

#include <InternalUtils/ExportOptions.h>

#include <utility>

namespace Tav::ProjHier::Markups {

std::string Spy::TakeCommands()
{
    return std::exchange(m_commands, {});
}

Status Spy::GetServerVersion(uint16_t& major, uint16_t& minor, uint16_t& patch)
{
    if (!version)
        return TAV_FAILURE("No version.");
    // An array cannot be assigned to a tie, so tuple_cat first turns it into a tuple of three.
    std::tie(major, minor, patch) = std::tuple_cat(*version);
    return TAV_SUCCESS();
}

Status Spy::GetAccessHandle(const PropertyContainer& props, DataAccessHandle& handle)
{
    return m_real->GetAccessHandle(props, handle);
}

Status Spy::Answer(const char* command, const PropertyContainer& props, const ArrayContainer& arrays,
                   PropertyContainer& reply, ArrayContainer& replyArrays)
{
    // The command is noted before the refusals are looked up, so TakeCommands lists refused
    // requests too.
    m_commands.append(m_commands.empty() ? "" : " ").append(command);
    lastRequest = props;
    // Each request of the kind lowers the count. With a skip of 1 the first finds 1 and passes,
    // the second finds 0 and fails, and the third finds -1 and passes. A refused request does not
    // reach the real connection.
    if (const auto refusal = m_refusals.find(command); refusal != m_refusals.end() && refusal->second-- == 0)
        return TAV_FAILURE("Refused.");
    TAV_TRY(m_real->Request(command, props, arrays, reply, replyArrays));
    // The real connection has already answered, so this changes what the caller sees and not what
    // the project holds.
    if (alterReply)
        alterReply(command, reply);
    return TAV_SUCCESS();
}

SpiedProject::SpiedProject()
{
    Terrestrial terrestrial;
    Setup setup;
    EXPECT_OK(creator.Create((folder / "site.opx").c_str(), "Site", 1, (folder / "work").c_str(),
                             OpxFile::OpxFileType::Project));
    EXPECT_OK(creator.GetProject(project));
    // The setup is made on the project itself while there is no spy yet, so it leaves no trace in
    // the commands.
    EXPECT_OK(project.GetTerrestrial(terrestrial));
    EXPECT_OK(terrestrial.CreateSetup("Hall", {}, NoRotation, setup, {}, "", false, false));
    setupId = setup.GetId();
    spy = std::make_shared<Spy>(GetConnection(project));
    binder = LoadBinder();
}

MarkupBinder SpiedProject::LoadBinder()
{
    MarkupBinder loaded;
    EXPECT_OK(MarkupBinder::Create(loaded, spy, GetProjectId(project)));
    return loaded;
}

MarkupBinder SpiedProject::FinalizeAndReopen()
{
    String text;
    ProgressReporter progress;
    OpxFile::Reader reader;
    Project reopened;
    Terrestrial terrestrial;
    MarkupBinder loaded;
    // The reader opens the same path that the creator writes, so the file has to be finalised
    // first. The binder returned belongs to the reader's project, and its requests do not pass
    // through the spy.
    EXPECT_OK(creator.Finalize(text, {}, false, {}, progress));
    EXPECT_OK(reader.Open((folder / "site.opx").c_str(), ""));
    EXPECT_OK(reader.GetProject(reopened, progress, ""));
    EXPECT_OK(reopened.GetTerrestrial(terrestrial));
    EXPECT_OK(terrestrial.GetMarkupBinder(loaded));
    return loaded;
}

Presentation SpiedProject::AddPresentation(const char* baseName)
{
    Presentation presentation;
    EXPECT_OK(binder.CreatePresentation(presentation, baseName));
    return presentation;
}

Snapshot SpiedProject::AddSnapshot(Presentation& presentation)
{
    Snapshot snapshot;
    // The vector has length 1, as 0.36 + 0.64 = 1.
    EXPECT_OK(presentation.CreateSnapshot(snapshot, setupId, "North", "hdr", {0.6, 0.8, 0}, 45));
    return snapshot;
}

Markup AddMarkup(Snapshot& snapshot, int32_t shapeType)
{
    Markup markup;
    EXPECT_OK(snapshot.CreateMarkup(markup, shapeType));
    return markup;
}

Presentation PresentationAt(const MarkupBinder& binder, uint64_t index)
{
    Presentation presentation;
    binder.GetPresentationAtIndex(index, presentation);
    return presentation;
}

Snapshot SnapshotAt(const MarkupBinder& binder, uint64_t presentation, uint64_t index)
{
    Snapshot snapshot;
    EXPECT_OK(PresentationAt(binder, presentation).GetSnapshotAtIndex(index, snapshot));
    return snapshot;
}

Markup MarkupAt(const Snapshot& snapshot, uint64_t index)
{
    Markup markup;
    EXPECT_OK(snapshot.GetMarkupAtIndex(index, markup));
    return markup;
}

} // namespace Tav::ProjHier::Markups
