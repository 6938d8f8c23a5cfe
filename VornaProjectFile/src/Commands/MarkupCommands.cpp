#include "Commands.h"
#include "Failures.h"

#include <ProjectHierarchy/Markups/ApiVersion.h>
#include <ProjectHierarchy/Markups/Records.h>
#include <ProjectHierarchy/Markups/Vocabulary.h>

// The project holds presentations, these hold snapshots, and these markups. The tree of each such object has its
// owner's id and its record, under the keys that requests use for them.

namespace Tav::OpxFile {
namespace {

using namespace ProjHier::Markups;
using Ids = std::vector<uint64_t>;

/// Stored records have member names for keys, whichever version the requests speak.
constexpr uint64_t StoredVersion = MemberKeysApiVersion;

struct LevelWords
{
    const char* Kind;
    const char* RecordKey;
    const char* RecordsKey;
    const char* IdKey;
    const char* IdsKey;
    const char* OwnerKind;
    const char* OwnerIdKey;
};

struct MarkupLevel
{
    using Record = MarkupRec;
    static constexpr LevelWords Words{ObjType::Markup, Key::Markup,       Key::Markups,   Key::MarkupId,
                                      Key::MarkupIds,  ObjType::Snapshot, Key::SnapshotId};
    static constexpr auto Id = &Record::mMarkupId;
    static constexpr auto Read = ReadMarkupRec;
    static constexpr auto Write = WriteMarkupRec;
    static constexpr auto WriteList = WriteMarkupRecList;
};

struct SnapshotLevel
{
    using Record = SnapshotRec;
    static constexpr LevelWords Words{ObjType::Snapshot, Key::Snapshot,         Key::Snapshots,     Key::SnapshotId,
                                      Key::SnapshotIds,  ObjType::Presentation, Key::PresentationId};
    static constexpr auto Id = &Record::mSnapshotId;
    static constexpr auto Read = ReadSnapshotRec;
    static constexpr auto Write = WriteSnapshotRec;
    static constexpr auto WriteList = WriteSnapshotRecList;
};

struct PresentationLevel
{
    using Record = PresentationRec;
    static constexpr LevelWords Words{ObjType::Presentation, Key::Presentation, Key::Presentations, Key::PresentationId,
                                      Key::PresentationIds,  ObjType::Project,  Key::ProjectId};
    static constexpr auto Id = &Record::mPresentationId;
    static constexpr auto Read = ReadPresentationRec;
    static constexpr auto Write = WritePresentationRec;
    static constexpr auto WriteList = WritePresentationRecList;
};

/// Fails unless each id names a different object of this owner. That also keeps a crafted file from having one large
/// record sent over and over.
Status RequireOwned(const Call& call, const LevelWords& level, const Ids& ids, uint64_t ownerId)
{
    std::set<uint64_t> seen;
    for (const uint64_t id : ids)
    {
        const Object* object = nullptr;
        TAV_TRY(call.Objects.Get(level.Kind, id, object));
        if (object->Props.GetOr<uint64_t>(level.OwnerIdKey) != ownerId || !seen.insert(id).second)
            return TAV_FAILURE(std::string("The ") + level.Kind + " with the id " + std::to_string(id) +
                               " is listed twice, or belongs to another " + level.OwnerKind + '.');
    }
    return TAV_SUCCESS();
}

uint64_t GetOwnerId(const Call&, const MarkupRec& markup)
{
    return markup.mSnapshotId;
}

uint64_t GetOwnerId(const Call&, const SnapshotRec& snapshot)
{
    return snapshot.mPresentationId;
}

uint64_t GetOwnerId(const Call& call, const PresentationRec&)
{
    return call.Id(Key::ProjectId);
}

Status RequireReferences(const Call&, const MarkupRec&)
{
    return TAV_SUCCESS();
}

Status RequireReferences(const Call& call, const SnapshotRec& snapshot)
{
    if (snapshot.mSetupId != 0)
        TAV_TRY(call.Objects.Require(ObjType::Setup, snapshot.mSetupId));
    return RequireOwned(call, MarkupLevel::Words, snapshot.mMarkupIds, snapshot.mSnapshotId);
}

Status RequireReferences(const Call& call, const PresentationRec& presentation)
{
    return RequireOwned(call, SnapshotLevel::Words, presentation.mSnapshotIds, presentation.mPresentationId);
}

template <class Level>
Status Load(const Call& call, uint64_t id, typename Level::Record& record)
{
    const Object* object = nullptr;
    TAV_TRY(call.Objects.Get(Level::Words.Kind, id, object));
    const PropertyContainer* stored = object->Props.FindPropertyContainer(Level::Words.RecordKey);
    if (!stored)
        return TAV_DAMAGED(std::string("a ") + Level::Words.Kind + " has no record.");
    Level::Read(record, *stored, StoredVersion);
    record.*Level::Id = id;
    return TAV_SUCCESS();
}

template <class Level>
Status Store(const Call& call, const typename Level::Record& record)
{
    const uint64_t ownerId = GetOwnerId(call, record);
    TAV_TRY(call.Objects.Require(Level::Words.OwnerKind, ownerId));
    TAV_TRY(RequireReferences(call, record));

    Object object;
    object.Props.Set(Level::Words.OwnerIdKey, ownerId);
    TAV_TRY(Level::Write(record, object.Props, Level::Words.RecordKey, StoredVersion));
    return call.Objects.Put(Level::Words.Kind, record.*Level::Id, std::move(object));
}

/// Members that the request lacks keep their values.
template <class Level>
Status Receive(const Call& call, typename Level::Record& record)
{
    uint64_t version = 0;
    TAV_TRY(call.Props.Get(Key::ApiVersion, version));
    const PropertyContainer* sent = call.Props.FindPropertyContainer(Level::Words.RecordKey);
    if (!sent)
        return TAV_FAILURE(std::string("The request has no ") + Level::Words.Kind + '.');
    return Level::Read(record, *sent, version);
}

/// The owner lists the new object with its next update.
template <class Level>
Status Create(const Call& call)
{
    typename Level::Record record;
    TAV_TRY(Receive<Level>(call, record));
    record.*Level::Id = call.Objects.NewId();
    TAV_TRY(Store<Level>(call, record));
    return call.Reply.Set(Level::Words.IdKey, record.*Level::Id);
}

template <class Level>
Status Update(const Call& call)
{
    // Laid over the stored record, so that a client too old to know a member does not erase it.
    typename Level::Record sent, record;
    TAV_TRY(Receive<Level>(call, sent));
    TAV_TRY(Load<Level>(call, sent.*Level::Id, record));
    TAV_TRY(Receive<Level>(call, record));
    TAV_TRY(RequireOwned(call, Level::Words, {record.*Level::Id}, GetOwnerId(call, record)));
    return Store<Level>(call, record);
}

template <class Level>
Status GetRecords(const Call& call)
{
    constexpr const LevelWords& words = Level::Words;
    uint64_t version = 0;
    Ids ids;
    TAV_TRY(call.Props.Get(Key::ApiVersion, version));
    TAV_TRY(ReadIdList(ids, call.Props, words.IdsKey));
    TAV_TRY(call.Require(words.OwnerKind, words.OwnerIdKey));
    TAV_TRY(RequireOwned(call, words, ids, call.Id(words.OwnerIdKey)));

    std::vector<typename Level::Record> records(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        TAV_TRY(Load<Level>(call, ids[i], records[i]));
    return Level::WriteList(records, call.Reply, words.RecordsKey, version);
}

Status GetPresentationIds(const Call& call)
{
    Ids ids;
    for (const auto& [id, presentation] : call.Objects.All(ObjType::Presentation))
        ids.push_back(id);
    return WriteIdList(ids, call.Reply, Key::PresentationIds);
}

/// No update of the snapshot follows, so its list is shortened here.
Status RemoveMarkup(const Call& call)
{
    MarkupRec markup;
    SnapshotRec snapshot;
    TAV_TRY(Load<MarkupLevel>(call, call.Id(Key::MarkupId), markup));
    TAV_TRY(Load<SnapshotLevel>(call, markup.mSnapshotId, snapshot));
    std::erase(snapshot.mMarkupIds, markup.mMarkupId);
    TAV_TRY(Store<SnapshotLevel>(call, snapshot));
    call.Objects.Remove(ObjType::Markup, markup.mMarkupId);
    return TAV_SUCCESS();
}

constexpr CommandRow Rows[] = {
    {Command::GetPresentationIds, Reads, GetPresentationIds},
    {Command::GetPresentations, Reads, GetRecords<PresentationLevel>},
    {Command::CreatePresentation, Changes, Create<PresentationLevel>},
    {Command::UpdatePresentation, Changes, Update<PresentationLevel>},
    {Command::GetSnapshots, Reads, GetRecords<SnapshotLevel>},
    {Command::CreateSnapshot, Changes, Create<SnapshotLevel>},
    {Command::UpdateSnapshot, Changes, Update<SnapshotLevel>},
    {Command::GetMarkups, Reads, GetRecords<MarkupLevel>},
    {Command::CreateMarkup, Changes, Create<MarkupLevel>},
    {Command::UpdateMarkup, Changes, Update<MarkupLevel>},
    {Command::RemoveMarkup, Changes, RemoveMarkup},
};

} // namespace

CommandGroup MarkupCommands()
{
    return Rows;
}

} // namespace Tav::OpxFile
