#pragma once

#include "Checksum.h"

#include <CoreUtils/IfcDataAccess.h>

#include <map>

namespace Tav::OpxFile {

/// Names a resource: a panorama or a face's file of a setup, or the content of an asset.
struct ResourceKey
{
    uint64_t OwnerId = 0;
    std::string Type;
    uint8_t Index = 0;

    auto operator<=>(const ResourceKey&) const = default;

    /// For messages.
    std::string Describe() const;
};

/// Where the resources lie in a project file: back to back after the header, in the order of their keys.
using ResourceTable = std::map<ResourceKey, Extent>;

void EncodeResourceTable(const ResourceTable& table, ByteWriter& out);

/// Fails unless the resources fill the file exactly up to `end`, so that none overlaps or leaves it.
Status DecodeResourceTable(ByteReader& in, uint64_t end, ResourceTable& table);

/// The resources behind a connection. Safe on any thread.
class Resources
{
public:
    virtual ~Resources() = default;

    virtual bool Has(const ResourceKey& key) const = 0;

    /// The resource must be there.
    virtual Status OpenForReading(const ResourceKey& key, DataAccessHandle& handle) = 0;

    /// Begins the resource anew, empty.
    virtual Status OpenForWriting(const ResourceKey& key, DataAccessHandle& handle) = 0;
};

} // namespace Tav::OpxFile
