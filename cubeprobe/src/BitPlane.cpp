#include "cubeprobe/BitPlane.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace {

/// Deflate spends at least two bits on a run of 258 bytes.
constexpr size_t MaxExpansion = 1032;

/// How far a code that begins in the last byte can reach beyond it.
constexpr size_t Padding = 4;

} // namespace

int BitPlane::Inflate(std::span<const unsigned char> stream, size_t capacity)
{
    *this = {};
    uLongf byteCount = std::min(capacity, (stream.size() + 1) * MaxExpansion);
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[byteCount + Padding]);
    if (!bytes)
        return Z_MEM_ERROR;
    if (const int result = uncompress(bytes.get(), &byteCount, stream.data(), stream.size()); result != Z_OK)
        return result;

    std::fill_n(&bytes[byteCount], Padding, 0);
    m_bytes = std::move(bytes);
    m_byteCount = byteCount;
    return Z_OK;
}
