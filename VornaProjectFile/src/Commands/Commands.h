#pragma once

#include "Catalogue.h"
#include "Resources.h"

#include <CoreUtils/ArrayContainer.h>
#include <ProjectHierarchy/IdLists.h>
#include <ProjectHierarchy/Vocabulary.h>

// A group of commands is a file in this folder, with a table that the list in Connection.cpp names.
// What a file holds is checked only for its form, so a command must not count on any entry of a stored tree.

namespace Tav::OpxFile {

namespace Command = ProjHier::Command;
namespace Key = ProjHier::Key;
namespace ObjType = ProjHier::ObjType;

/// One request while it is answered. The connection has checked the project's id, and holds its lock.
struct Call
{
    Catalogue& Objects;
    const Resources& Contents;
    const PropertyContainer& Props;
    const ArrayContainer& Arrays;
    PropertyContainer& Reply;
    ArrayContainer& ReplyArrays;

    /// The id that the request gives under `idKey`, or 0.
    uint64_t Id(const char* idKey) const { return Props.GetOr<uint64_t>(idKey); }

    /// Fails unless the request gives the id of an object of this kind.
    Status Require(const char* kind, const char* idKey) const { return Objects.Require(kind, Id(idKey)); }
    Status RequireUnlessZero(const char* kind, const char* idKey) const;

    /// Stores a new object, and gives it its id under `idKey`: in its own tree, and in the reply.
    Status Create(const char* kind, const char* idKey, Object object) const;

    /// Puts an object's tree into the reply, under its id.
    void List(uint64_t id, const Object& object) const;
    Status ListAll(const char* kind) const;

    /// Copies one of the request's byte arrays, if it is there, into a blob.
    Status KeepBlob(const char* arrayName, Object& object, const char* blobName) const;

    /// Copies a blob, if it is there, into the reply's arrays.
    void ReplyBlob(const Object& object, const char* blobName, const std::string& arrayName) const;
};

/// Those of the named entries that `props` has.
PropertyContainer Pick(const PropertyContainer& props, std::initializer_list<const char*> keys);

enum CommandEffect
{
    Reads,
    Changes
};

struct CommandRow
{
    std::string_view Name;
    CommandEffect Effect;
    Status (*Run)(const Call& call);
};

using CommandGroup = std::span<const CommandRow>;

CommandGroup ProjectCommands();
CommandGroup CoordSystemCommands();
CommandGroup SetupCommands();
CommandGroup SitemapCommands();
CommandGroup GeotagCommands();
CommandGroup AssetCommands();
CommandGroup MarkupCommands();

/// The entry of a project's own tree that names the program which made it.
inline constexpr const char* CreatedByKey = "CreatedBy";

/// Gives an empty catalogue the objects that every project has.
Status StartProject(Catalogue& objects, const String& name, const String& createdBy);

/// The resource of a setup that a request names.
Status FindSetupResourceKey(const Catalogue& objects, const PropertyContainer& props, ResourceKey& key);

} // namespace Tav::OpxFile
