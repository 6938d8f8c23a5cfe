#pragma once

#include "CoreUtils/TypeInfo.h"

#include <cstring>

namespace Tav {

/// Calls `visit` with a zero of the C++ type of a bool or number kind. False for any other kind.
template <class Visitor>
bool VisitScalarKind(int32_t kind, Visitor&& visit)
{
    const auto among = [&](auto... zeros) {
        return ((kind == Kind::Of<decltype(zeros)> && (visit(zeros), true)) || ...);
    };
    return among(bool{}, uint8_t{}, int8_t{}, uint16_t{}, int16_t{}, uint32_t{}, int32_t{}, uint64_t{}, int64_t{},
                 float{}, double{});
}

/// One scalar of a block, which need not be aligned. Any non-zero byte is a true bool.
template <Scalar T>
T LoadScalar(const void* block, uint64_t index)
{
    std::conditional_t<std::is_same_v<T, bool>, uint8_t, T> value;
    std::memcpy(&value, static_cast<const char*>(block) + index * sizeof value, sizeof value);
    return static_cast<T>(value);
}

} // namespace Tav
