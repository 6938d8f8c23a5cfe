#pragma once

#include "Checksum.h"
#include "PasswordHash.h"

#include <optional>

namespace Tav::OpxFile {

/// The first `Reader::HeaderSize` bytes of a project file.
struct Header
{
    uint32_t FileType = 0;
    uint64_t ContentVersion = 0;
    std::optional<int64_t> ExpirationDate;
    std::optional<PasswordHash> Password;
    Extent CatalogueExtent;

    Bytes Encode() const;

    /// Takes any number of a file's first bytes. A failure leaves the header as it was.
    Status Decode(ByteSpan bytes);

    bool IsExpired() const;
    bool Accepts(std::string_view password) const { return !Password || Password->Matches(password); }
};

} // namespace Tav::OpxFile
