#include "Checksum.h"

#include "Failures.h"

#include <cryptopp/crc.h>

namespace Tav::OpxFile {
namespace {

constexpr uint64_t PieceSize = 256 * 1024;

uint32_t Finish(CryptoPP::CRC32C& crc)
{
    uint32_t checksum = 0;
    crc.Final(reinterpret_cast<uint8_t*>(&checksum));
    return checksum;
}

} // namespace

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

Status Verify(const File& file, const Extent& extent, const std::string& what)
{
    uint32_t checksum = 0;
    if (const Status read = ChecksumOf(file, extent.Offset, extent.Size, checksum); !read.IsOk())
        return TAV_DAMAGED(what + " is unreadable. " + read.GetMessage());
    if (checksum != extent.Checksum)
        return TAV_DAMAGED(what + " fails its checksum.");
    return TAV_SUCCESS();
}

} // namespace Tav::OpxFile
