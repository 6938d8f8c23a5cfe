/*
 * Writes and reads the table of resources, which stores sizes but no offsets: decoding adds the
 * sizes up from the end of the header.
 */
#include "Resources.h"

#include "Failures.h"
#include "VornaProjectFile/Reader.h"

#include <CoreUtils/CheckedMath.h>

namespace Tav::OpxFile {

std::string ResourceKey::Describe() const
{
    return Type + ' ' + std::to_string(Index) + " of object " + std::to_string(OwnerId);
}

void EncodeResourceTable(const ResourceTable& table, ByteWriter& out)
{
    out.Write<uint64_t>(table.size());
    for (const auto& [key, extent] : table)
    {
        out.Write(key.OwnerId);
        out.WriteRun(key.Type);
        out.Write(key.Index);
        out.Write(extent.Size);
        out.Write(extent.Checksum);
    }
}

Status DecodeResourceTable(ByteReader& in, uint64_t end, ResourceTable& table)
{
    uint64_t offset = Reader::HeaderSize;
    for (auto left = in.Read<uint64_t>(); left > 0 && in.IsOk(); --left)
    {
        ResourceKey key{in.Read<uint64_t>(), in.ReadText(), in.Read<uint8_t>()};
        const Extent extent{offset, in.Read<uint64_t>(), in.Read<uint32_t>()};
        // A key that occurs twice is refused here as well, because try_emplace then inserts
        // nothing.
        if (!RangeFits(extent.Offset, extent.Size, end) || !table.try_emplace(std::move(key), extent).second)
            return TAV_DAMAGED("a resource in its catalogue is malformed.");
        offset += extent.Size;
    }
    // With sizes 10 and 20 the resources start at HeaderSize and HeaderSize + 10, and `end` must
    // be HeaderSize + 30. Without resources it must be HeaderSize.
    if (!in.IsOk() || !in.IsAtEnd() || offset != end)
        return TAV_DAMAGED("its catalogue does not match its resources.");
    return TAV_SUCCESS();
}

} // namespace Tav::OpxFile
