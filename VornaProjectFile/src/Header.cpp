/*
 * Turns a project file's header into bytes and back, and judges its expiry. Encode writes the
 * fields in a fixed order and ends with a checksum over all of them. Decode checks signature,
 * length, checksum and version before it assigns the first field, so a refused header changes
 * nothing.
 */
#include "Header.h"

#include "Failures.h"
#include "VornaProjectFile/Reader.h"

#include <chrono>

namespace Tav::OpxFile {
namespace {

using Signature = std::array<uint8_t, 8>;

constexpr Signature Magic = {'O', 'P', 'X', 'P', 'R', 'O', 'J', 0x1a};
constexpr uint32_t FormatVersion = 1;
constexpr uint64_t HasPassword = 1;
constexpr uint64_t HasExpiration = 2;
constexpr size_t CheckedSize = Reader::HeaderSize - sizeof(uint32_t);

} // namespace

Bytes Header::Encode() const
{
    const PasswordHash password = Password.value_or(PasswordHash());
    ByteWriter out;
    out.Write(Magic);
    out.Write(FormatVersion);
    out.Write(FileType);
    out.Write(ContentVersion);
    // A file with both a password and an expiration date gets 1 | 2 = 3. Absent values are still
    // written, as zeros, to keep the later fields in place; only the flags tell a missing date
    // from a date of 0.
    out.Write<uint64_t>((Password ? HasPassword : 0) | (ExpirationDate ? HasExpiration : 0));
    out.Write(ExpirationDate.value_or(0));
    out.Write(password);
    out.Write(CatalogueExtent.Offset);
    out.Write(CatalogueExtent.Size);
    out.Write(CatalogueExtent.Checksum);
    out.Write(ChecksumOf(out.Get()));
    return out.Get();
}

Status Header::Decode(ByteSpan bytes)
{
    ByteReader in(bytes);
    if (in.Read<Signature>() != Magic)
        return TAV_FAILURE("This is not an OPX project file.");
    if (bytes.size() < Reader::HeaderSize)
        return TAV_DAMAGED("its header is cut short.");
    if (ByteReader(bytes.subspan(CheckedSize)).Read<uint32_t>() != ChecksumOf(bytes.first(CheckedSize)))
        return TAV_DAMAGED("its header fails its checksum.");
    if (in.Read<uint32_t>() != FormatVersion)
        return TAV_FAILURE("The project file is of an unknown format version.");

    FileType = in.Read<uint32_t>();
    ContentVersion = in.Read<uint64_t>();
    const auto flags = in.Read<uint64_t>();
    const auto expirationDate = in.Read<int64_t>();
    const auto password = in.Read<PasswordHash>();
    ExpirationDate = flags & HasExpiration ? std::optional(expirationDate) : std::nullopt;
    Password = flags & HasPassword ? std::optional(password) : std::nullopt;
    // Braces guarantee that the three reads run from left to right, as the order in the file
    // demands.
    CatalogueExtent = {in.Read<uint64_t>(), in.Read<uint64_t>(), in.Read<uint32_t>()};
    return TAV_SUCCESS();
}

bool Header::IsExpired() const
{
    using Clock = std::chrono::system_clock;
    // The date itself already counts as expired.
    return ExpirationDate && Clock::to_time_t(Clock::now()) >= *ExpirationDate;
}

} // namespace Tav::OpxFile
