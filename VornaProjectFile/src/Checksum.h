#pragma once

#include "Bytes.h"
#include "File.h"

#include <functional>

namespace Tav::OpxFile {

/// A stretch of a file, and the checksum that its bytes had when they were written.
struct Extent
{
    uint64_t Offset = 0;
    uint64_t Size = 0;
    uint32_t Checksum = 0;
};

/// CRC-32C.
uint32_t ChecksumOf(ByteSpan bytes);

/// The checksum of a stretch of a file, which is read in pieces. `onPiece`, if given, sees them in order.
Status ChecksumOf(const File& file, uint64_t offset, uint64_t size, uint32_t& checksum,
                  const std::function<Status(ByteSpan)>& onPiece = {});

/// The checksum of two stretches one after the other, from the checksum of each and the length of the second.
uint32_t CombineChecksums(uint32_t first, uint32_t second, uint64_t secondSize);

/// How many parts `Verify` checks a stretch of `size` bytes in: one for each mebibyte, up to the number of threads.
size_t PartsOf(uint64_t size);

/// `ChecksumOf` a stretch of a file, in `count` parts of equal length, the last one with the rest, that are read by
/// several threads at once.
Status ChecksumInParts(const File& file, uint64_t offset, uint64_t size, size_t count, uint32_t& checksum);

/// Reports damage to `what` unless the extent can be read and has its checksum.
Status Verify(const File& file, const Extent& extent, const std::string& what);

} // namespace Tav::OpxFile
