/*
 * Builds a point file in memory: a reserved header area, then three planes of codes, each
 * bit-packed and compressed with zlib. The planes are appended first, as the header holds their
 * offsets and sizes; the header is then copied over the reserved bytes. Its numbers are in the
 * byte order of the machine.
 */
#include "Scans/PointFile.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace Testing {
namespace {

constexpr size_t HeaderAreaSize = 256;

struct PlaneLocation
{
    int32_t offset, uncompressedSize, compressedSize;
};

// Packs the highest bit first and fills the last byte up with zeros: codes 5 and 3 at 6 bits give
// 00010100 00110000. A code must fit in `bits`, or it spoils the one before.
std::vector<Bytef> Pack(const std::vector<uint32_t>& codes, int bits)
{
    std::vector<Bytef> bytes;
    uint64_t pending = 0;
    int pendingBits = 0;
    for (const uint32_t code : codes)
    {
        pending = pending << bits | code;
        for (pendingBits += bits; pendingBits >= 8; pendingBits -= 8)
            bytes.push_back(static_cast<Bytef>(pending >> (pendingBits - 8)));
    }
    if (pendingBits > 0)
        bytes.push_back(static_cast<Bytef>(pending << (8 - pendingBits)));
    return bytes;
}

PlaneLocation AppendPlane(std::string& file, const std::vector<uint32_t>& codes, int bits)
{
    const std::vector<Bytef> plane = Pack(codes, bits);
    const size_t offset = file.size();
    // Makes room for the worst case; the file is cut to the size that zlib reports afterwards.
    uLongf size = compressBound(plane.size());
    file.resize(offset + size);
    if (compress2(reinterpret_cast<Bytef*>(&file[offset]), &size, plane.data(), plane.size(), Z_BEST_SPEED) != Z_OK)
        throw std::runtime_error("Cannot compress a plane");
    file.resize(offset + size);
    return {static_cast<int32_t>(offset), static_cast<int32_t>(plane.size()), static_cast<int32_t>(size)};
}

template <typename... Fields>
void Append(std::string& bytes, const Fields&... fields)
{
    (bytes.append(reinterpret_cast<const char*>(&fields), sizeof fields), ...);
}

} // namespace

std::string EncodePointFile(const PointFile& file)
{
    std::string bytes(HeaderAreaSize, '\0');
    const PlaneLocation range = AppendPlane(bytes, file.rangeCodes, file.rangeBits);
    const PlaneLocation hor = AppendPlane(bytes, file.horCodes, file.deltaBits);
    const PlaneLocation ver = AppendPlane(bytes, file.verCodes, file.deltaBits);
    const auto pointCount = static_cast<int32_t>(std::ssize(file.rangeCodes) - std::ranges::count(file.rangeCodes, 0u));

    std::string header = "VCCF";
    Append(header, file.version, file.faceId, file.faceSize, file.rangeBits, file.deltaBits, file.minRange,
           file.maxRange);
    // 1.1f is slightly more than 1.1 as a double, so a limit of 1.1 would miss it.
    if (file.version <= 1.1001)
        Append(header, pointCount, range, hor, ver, file.upDirection);
    else
        Append(header, uint16_t{0}, file.upDirection, pointCount, range, uint8_t{0}, ver, hor);
    std::ranges::copy(header, bytes.begin());
    return bytes;
}

std::string PointFileName(int face, int fileNumber)
{
    return "Pnt_" + std::to_string(face) + "_" + std::to_string(fileNumber) + ".DAT";
}

} // namespace Testing
