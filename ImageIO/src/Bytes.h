#pragma once

#include <CoreUtils/IfcDataAccess.h>

#include <algorithm>
#include <bit>
#include <span>

namespace Tav::ImageIO {

static_assert(std::endian::native == std::endian::little, "The containers' integers are copied as they lie in memory");

/// The bytes from `start` up to `end`.
struct ByteRange
{
    uint64_t start = 0;
    uint64_t end = 0;

    uint64_t Length() const { return end - start; }

    /// An empty or reversed range stands for all `size` bytes of the data.
    ByteRange OrWhole(uint64_t size) const { return start < end ? *this : ByteRange{0, size}; }
};

/// A range of an array of u8 or i8. Empty for other kinds, and for a range that does not fit.
std::span<const uint8_t> BytesOf(const Array& array, ByteRange range = {});

/// Makes `out` an array of `count` u8 and gives its data; null when it cannot be.
uint8_t* MakeRoom(Array& out, uint64_t count);

/// Reads exactly these bytes into a new u8 array. The range is checked before anything is allocated.
bool ReadBytes(IfcDataAccess& source, ByteRange range, Array& out);

template <class T>
bool ReadValue(IfcDataAccess& source, uint64_t offset, T& value)
{
    return source.Read(offset, sizeof value, &value) == sizeof value;
}

/// Writes the whole array at offset 0.
bool WriteBytes(IfcDataAccess& target, const Array& bytes);

/// Copies values to `at`, which need not be aligned, and gives the position after them.
template <class T, size_t N>
uint8_t* Append(uint8_t* at, std::span<T, N> values)
{
    const auto* first = reinterpret_cast<const uint8_t*>(values.data());
    return std::copy(first, first + values.size_bytes(), at);
}

} // namespace Tav::ImageIO
