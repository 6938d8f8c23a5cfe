#pragma once

#include <cstdint>
#include <optional>

namespace Tav {

/// a * b, or nothing when that overflows.
inline std::optional<uint64_t> CheckedProduct(uint64_t a, uint64_t b)
{
    uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? std::nullopt : std::optional(product);
}

/// a + b, or nothing when that overflows.
inline std::optional<uint64_t> CheckedSum(uint64_t a, uint64_t b)
{
    uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? std::nullopt : std::optional(sum);
}

/// Whether `length` bytes from `offset` lie inside `size` bytes.
constexpr bool RangeFits(uint64_t offset, uint64_t length, uint64_t size)
{
    return offset <= size && length <= size - offset;
}

} // namespace Tav
