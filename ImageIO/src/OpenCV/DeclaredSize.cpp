#include "DeclaredSize.h"

#include <CoreUtils/CheckedMath.h>

#include <algorithm>
#include <cstdlib>

namespace Tav::ImageIO {

namespace {

/// The unsigned numbers in a file. One that lies beyond the end reads as 0.
struct Fields
{
    std::string_view bytes;
    bool bigEndian;

    uint64_t At(uint64_t offset, uint64_t width) const
    {
        uint64_t value = 0;
        for (uint64_t i = 0; i < width && RangeFits(offset, width, bytes.size()); ++i)
            value = value << 8 | static_cast<uint8_t>(bytes[offset + (bigEndian ? i : width - 1 - i)]);
        return value;
    }
};

bool CanHold(std::string_view bytes, uint64_t cols, uint64_t rows)
{
    // Twice what deflate makes of a blank one-bit picture. The fax codecs do better still on an empty page, so a
    // picture of a size that does no harm is never questioned.
    constexpr uint64_t MaxPixelsPerByte = 16384, HarmlessPixels = 4096 * 4096;
    return CheckedProduct(cols, rows).value_or(UINT64_MAX) <= std::max(HarmlessPixels, bytes.size() * MaxPixelsPerByte);
}

} // namespace

bool IsPlausiblePng(std::string_view bytes)
{
    const Fields header{bytes, true};
    return CanHold(bytes, header.At(16, 4), header.At(20, 4));
}

bool IsPlausibleBmp(std::string_view bytes)
{
    constexpr uint64_t OldHeaderSize = 12;
    const Fields header{bytes, false};
    if (header.At(14, 4) == OldHeaderSize)
        return CanHold(bytes, header.At(18, 2), header.At(20, 2));

    const int64_t rows = static_cast<int32_t>(header.At(22, 4)); // Negative when the top row comes first.
    return CanHold(bytes, header.At(18, 4), std::abs(rows));
}

bool IsPlausibleTiff(std::string_view bytes)
{
    constexpr uint64_t BigTiff = 43, Short = 3, Long = 4, Long8 = 16;
    const Fields file{bytes, bytes.starts_with('M')};
    const uint64_t word = file.At(2, 2) == BigTiff ? 8 : 4;
    const uint64_t countSize = word == 8 ? 8 : 2, entrySize = 4 + 2 * word;
    const uint64_t directory = file.At(word, word);
    const uint64_t count = std::min(file.At(directory, countSize), bytes.size() / entrySize);

    // The largest, should the directory give a tag twice.
    const auto valueOf = [&](uint64_t tag) {
        uint64_t value = 0;
        for (uint64_t i = 0, entry = directory + countSize; i < count; ++i, entry += entrySize)
        {
            if (file.At(entry, 2) != tag)
                continue;
            const uint64_t type = file.At(entry + 2, 2);
            const uint64_t width = type == Short ? 2 : type == Long ? 4 : type == Long8 && word == 8 ? 8 : 0;
            value = std::max(value, width == 0 ? UINT64_MAX : file.At(entry + 4 + word, width));
        }
        return value;
    };

    constexpr uint64_t Width = 256, Height = 257, TileWidth = 322, TileHeight = 323;
    // A tile that lacks one of its sides takes the picture's.
    return CanHold(bytes, std::max(valueOf(Width), valueOf(TileWidth)), std::max(valueOf(Height), valueOf(TileHeight)));
}

} // namespace Tav::ImageIO
