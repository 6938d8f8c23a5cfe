#include "Checksum.h"

#include "Failures.h"

#include <CoreUtils/Parallel.h>

#include <cryptopp/crc.h>

#include <algorithm>
#include <vector>

namespace Tav::OpxFile {
namespace {

constexpr uint64_t PieceSize = 256 * 1024;
/// A stretch this long or longer is checked by several threads, each on its part.
constexpr uint64_t PartSize = 4 * PieceSize;

uint32_t Finish(CryptoPP::CRC32C& crc)
{
    uint32_t checksum = 0;
    crc.Final(reinterpret_cast<uint8_t*>(&checksum));
    return checksum;
}

// Checksums are polynomials over GF(2) modulo that of CRC-32C, with their bits reversed: the highest bit stands for
// x^0, and the lowest for x^31.
constexpr uint32_t ReversedPolynomial = 0x82F63B78;

constexpr uint32_t MultiplyModulo(uint32_t a, uint32_t b)
{
    uint32_t product = 0;
    for (uint32_t bit = uint32_t{1} << 31; bit != 0; bit >>= 1)
    {
        if (a & bit)
            product ^= b;
        b = b & 1 ? (b >> 1) ^ ReversedPolynomial : b >> 1;
    }
    return product;
}

/// x^(8 * count) modulo the polynomial, by squaring: x^(2^k) for k = 3, 4, ...
constexpr uint32_t ShiftByBytes(uint64_t count)
{
    uint32_t power = uint32_t{1} << 31, square = uint32_t{1} << 23; // x^0 and x^8
    for (; count != 0; count >>= 1, square = MultiplyModulo(square, square))
        if (count & 1)
            power = MultiplyModulo(power, square);
    return power;
}

} // namespace

uint32_t CombineChecksums(uint32_t first, uint32_t second, uint64_t secondSize)
{
    // The conditioning before and after each part cancels out, as for the zero bytes that shift the first part along.
    return MultiplyModulo(ShiftByBytes(secondSize), first) ^ second;
}

uint32_t ChecksumOf(ByteSpan bytes)
{
    CryptoPP::CRC32C crc;
    crc.Update(bytes.data(), bytes.size());
    return Finish(crc);
}

Status ChecksumOf(const File& file, uint64_t offset, uint64_t size, uint32_t& checksum,
                  const std::function<Status(ByteSpan)>& onPiece)
{
    CryptoPP::CRC32C crc;
    Bytes piece;
    for (uint64_t done = 0; done < size; done += piece.size())
    {
        piece.resize(std::min(PieceSize, size - done));
        TAV_TRY(file.Read(offset + done, piece.size(), piece.data()));
        crc.Update(piece.data(), piece.size());
        if (onPiece)
            TAV_TRY(onPiece(piece));
    }
    checksum = Finish(crc);
    return TAV_SUCCESS();
}

size_t PartsOf(uint64_t size)
{
    return std::max<size_t>(std::min<uint64_t>(size / PartSize, ThreadLimit()), 1);
}

Status ChecksumInParts(const File& file, uint64_t offset, uint64_t size, size_t count, uint32_t& checksum)
{
    if (count == 0)
        return TAV_FAILURE("A stretch cannot be checked in no parts.");
    const uint64_t part = size / count;
    std::vector<uint32_t> checksums(count);
    const auto length = [&](size_t index) { return index + 1 == count ? size - index * part : part; };
    TAV_TRY(ParallelTry(
        count, [&](size_t index) { return ChecksumOf(file, offset + index * part, length(index), checksums[index]); }));
    checksum = checksums[0];
    for (size_t index = 1; index < count; ++index)
        checksum = CombineChecksums(checksum, checksums[index], length(index));
    return TAV_SUCCESS();
}

Status Verify(const File& file, const Extent& extent, const std::string& what)
{
    uint32_t checksum = 0;
    if (const Status read = ChecksumInParts(file, extent.Offset, extent.Size, PartsOf(extent.Size), checksum);
        !read.IsOk())
        return TAV_DAMAGED(what + " is unreadable. " + read.GetMessage());
    if (checksum != extent.Checksum)
        return TAV_DAMAGED(what + " fails its checksum.");
    return TAV_SUCCESS();
}

} // namespace Tav::OpxFile
