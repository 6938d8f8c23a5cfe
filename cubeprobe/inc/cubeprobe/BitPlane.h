#pragma once

#include "cubeprobe/Bits.h"

#include <cstddef>
#include <memory>
#include <span>

/// One code per pixel, packed. It holds only the bytes that a file delivered; every bit after them reads as zero.
class BitPlane
{
public:
    /// Replaces the content with what a zlib stream inflates to, which must not be more than `capacity` bytes.
    /// Gives zlib's result code; after a failure the plane is empty.
    int Inflate(std::span<const unsigned char> stream, size_t capacity);

    size_t GetByteCount() const { return m_byteCount; }

    /// The code of pixel `p`, where each has `bits` bits, 32 at most.
    unsigned GetCode(int p, int bits) const
    {
        const int start = p * bits;
        return static_cast<unsigned>(start) / 8 < m_byteCount ? GetBits(m_bytes.get(), start, bits) : 0;
    }

private:
    std::unique_ptr<unsigned char[]> m_bytes;
    size_t m_byteCount = 0;
};
