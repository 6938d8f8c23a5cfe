#pragma once

#include <cstdint>

// Bit strings whose first bit is the most significant one of the first byte. Only the bytes that hold the bits
// asked for are read.

/// The `count` bits from bit `start` as a number, the first bit highest. 0 when `count` is below 1.
inline unsigned GetBits(const unsigned char* data, int start, int count)
{
    if (count < 1)
        return 0;
    const unsigned last = static_cast<unsigned>(start) + count - 1;
    uint64_t window = 0;
    for (unsigned byte = static_cast<unsigned>(start) / 8; byte <= last / 8; ++byte)
        window = window << 8 | data[byte];
    const auto bits = static_cast<unsigned>(window >> (7 - last % 8));
    return count < 32 ? bits & ((1u << count) - 1) : bits;
}

inline void GetBits(const unsigned char* data, int start, unsigned& out, int count)
{
    out = GetBits(data, start, count);
}

inline bool GetBit(const unsigned char* data, int k)
{
    return GetBits(data, k, 1) != 0;
}

/// Whether any of the `count` bits from bit `start` is set.
inline bool HasBit(const unsigned char* data, int start, int count)
{
    for (int i = 0; i < count; ++i)
        if (GetBit(data, start + i))
            return true;
    return false;
}
