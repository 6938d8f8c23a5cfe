#pragma once

#include "CoreUtils/String.h"

#include <cstdint>
#include <type_traits>

namespace Tav {

/// The kinds of scalar. The codes are stored in files.
namespace Kind {
enum : int32_t
{
    Invalid = -1,
    Str,
    Bool,
    U8,
    I8,
    U16,
    I16,
    U32,
    I32,
    U64,
    I64,
    F32,
    F64,
    Count
};

/// The kind of a C++ type.
template <class T>
inline constexpr int32_t Of = Invalid;
template <>
inline constexpr int32_t Of<String> = Str;
template <>
inline constexpr int32_t Of<bool> = Bool;
template <>
inline constexpr int32_t Of<uint8_t> = U8;
template <>
inline constexpr int32_t Of<int8_t> = I8;
template <>
inline constexpr int32_t Of<uint16_t> = U16;
template <>
inline constexpr int32_t Of<int16_t> = I16;
template <>
inline constexpr int32_t Of<uint32_t> = U32;
template <>
inline constexpr int32_t Of<int32_t> = I32;
template <>
inline constexpr int32_t Of<uint64_t> = U64;
template <>
inline constexpr int32_t Of<int64_t> = I64;
template <>
inline constexpr int32_t Of<float> = F32;
template <>
inline constexpr int32_t Of<double> = F64;
} // namespace Kind

/// A C++ type that has a kind.
template <class T>
concept Element = (Kind::Of<T> != Kind::Invalid);

/// bool, or a number type that has a kind.
template <class T>
concept Scalar = Element<T> && std::is_arithmetic_v<T>;

/// The type of a value that travels as an untyped pointer: a block of dim0 x dim1 scalars of one kind.
class TypeInfo
{
public:
    TypeInfo() = default;

    /// Invalid for an unknown kind or a zero dimension. The shape (1, n) is stored as (n, 1).
    TypeInfo(int kind, uint8_t dim0, uint8_t dim1);

    /// Strict: a zero dimension gives the invalid type.
    template <Element T>
    static TypeInfo Create(uint8_t dim0, uint8_t dim1 = 1)
    {
        return {Kind::Of<T>, dim0, dim1};
    }

    /// Lenient: a zero dimension counts as 1.
    template <Element T>
    static TypeInfo Of(uint8_t dim0 = 1, uint8_t dim1 = 1)
    {
        return Create<T>(dim0 ? dim0 : 1, dim1 ? dim1 : 1);
    }

    int32_t GetKind() const { return m_kind; }
    uint8_t GetDim0() const { return m_dim0; }
    uint8_t GetDim1() const { return m_dim1; }
    bool IsValid() const { return m_kind != Kind::Invalid && GetElementCount() != 0; }
    uint64_t GetKindByteSize() const;
    uint64_t GetElementCount() const { return uint64_t{m_dim0} * m_dim1; }
    uint64_t GetByteSize() const { return GetKindByteSize() * GetElementCount(); }
    void Reset() { *this = {}; }

    /// The text form, such as "u8", "f32:3" or "i16:2:3". It lives in this object, so on a type that other threads
    /// can see, call it on a copy.
    const char* GetName();

    /// Reads the text form. The dimensions are taken as they stand, so the result may still be invalid.
    bool FromString(const char* text);

    bool operator==(const TypeInfo& other) const
    {
        return m_kind == other.m_kind && m_dim0 == other.m_dim0 && m_dim1 == other.m_dim1;
    }

private:
    int32_t m_kind = Kind::Invalid;
    uint8_t m_dim0 = 0;
    uint8_t m_dim1 = 0;
    char m_name[16] = {};
};

} // namespace Tav
