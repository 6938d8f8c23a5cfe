/*
 * Converts blocks of scalars between kinds, and to and from one text such as "[3,1]1 2.5 4", which
 * holds the dimensions and then the values. `CopyDataWithCasting` checks the shapes and picks the
 * source kind, `CastCopyTemplate` picks the target kind, and `CastHelper` converts. A number that
 * would not survive the trip makes the conversion fail.
 */
#include "CoreUtils/DataEntry.h"
#include "CoreUtils/Print.h"
#include "VisitKind.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <utility>

namespace Tav {

namespace {

/// The kinds as the function text of a conversion's status spells them.
constexpr std::string_view KindSpellings[Kind::Count] = {"class Tav::String", "bool",    "unsigned char", "signed char",
                                                         "unsigned short",    "short",   "unsigned int",  "int",
                                                         "unsigned __int64",  "__int64", "float",         "double"};

// Built at compile time with static storage, because a `Status` keeps only the pointer. The
// longest name, text to text, has 58 characters, and the zero fill ends the text.
template <class From, class To>
constexpr auto ConversionName = [] {
    std::array<char, 64> name{};
    size_t length = 0;
    for (const std::string_view piece : std::initializer_list<std::string_view>{
             "Tav::CastHelper<", KindSpellings[Kind::Of<From>], ",", KindSpellings[Kind::Of<To>], ">::Copy"})
        for (const char c : piece)
            name[length++] = c;
    return name;
}();

/// Whether the value survives the trip into `To`. Between the float types, rounding counts as surviving.
template <Scalar To, Scalar From>
bool Fits(From value)
{
    using Limits = std::numeric_limits<To>;
    // From float to integer the upper bound is a power of two, exclusive, because the largest
    // integer may not be exact in a float: for u8, 255 passes and 256 does not. NaN fails the
    // comparisons. From integer to float the value must come back unchanged, so 16777217 does not
    // fit F32; the range is tested first, as casting back an out-of-range float is undefined.
    if constexpr (std::is_same_v<From, bool> || (std::is_floating_point_v<From> && std::is_floating_point_v<To>))
        return true;
    else if constexpr (std::is_same_v<To, bool>)
        return value == 0 || value == 1;
    else if constexpr (std::is_floating_point_v<From>)
        return value >= From(Limits::min()) && value < std::ldexp(From(1), Limits::digits) &&
               value == std::trunc(value);
    else if constexpr (std::is_floating_point_v<To>)
        return Fits<From>(To(value)) && From(To(value)) == value;
    else
        return std::in_range<To>(value);
}

template <Scalar T>
std::string WriteValues(const void* values, uint64_t count)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    for (uint64_t i = 0; i < count; ++i)
        text << (i == 0 ? "" : " ") << LoadScalar<T>(values, i);
    return text.str();
}

/// Converts `count` scalars. A text on either side is one `String` that holds them all.
template <Element From, Element To>
struct CastHelper
{
    static Status Copy(const void* src, void* dst, uint64_t count)
    {
        const char* name = ConversionName<From, To>.data();
        return Convert(src, dst, count) ? TAV_SUCCESS_IN(name) : TAV_FAILURE_IN(name, "");
    }

private:
    static bool Convert(const void* src, void* dst, uint64_t count)
    {
        // Text to text takes the dimensions along. Numbers are appended to the target text, where
        // `CopyDataWithCasting` has already put the dimensions.
        if constexpr (std::is_same_v<From, String> && std::is_same_v<To, String>)
            *static_cast<String*>(dst) = *static_cast<const String*>(src);
        else if constexpr (std::is_same_v<To, String>)
            *static_cast<String*>(dst) = static_cast<String*>(dst)->str() + WriteValues<From>(src, count);
        else if constexpr (std::is_same_v<From, String>)
            return Parse(*static_cast<const String*>(src), dst, count);
        else
            return ConvertNumbers(src, static_cast<To*>(dst), count);
        return true;
    }

    static bool ConvertNumbers(const void* src, To* dst, uint64_t count)
    {
        // All values are checked before the first is written, so a failure leaves the target
        // untouched.
        for (uint64_t i = 0; i < count; ++i)
            if (!Fits<To>(LoadScalar<From>(src, i)))
                return false;
        for (uint64_t i = 0; i < count; ++i)
            dst[i] = static_cast<To>(LoadScalar<From>(src, i));
        return true;
    }

    static bool Parse(const String& text, void* dst, uint64_t count)
    {
        std::string dims, rest;
        SplitString(text, dims, rest);
        std::istringstream in(rest);
        in.imbue(std::locale::classic());
        const auto values = std::make_unique<To[]>(count);
        for (uint64_t i = 0; i < count; ++i)
            in >> values[i];
        // Only the exact form that `WriteValues` produces is accepted. For two I32 values, "1 2"
        // passes, while "1  2", "01 2" and "1 2 3" fail.
        if (!in || WriteValues<To>(values.get(), count) != rest)
            return false;
        std::memcpy(dst, values.get(), count * sizeof(To));
        return true;
    }
};

template <Element From>
Status CastCopyTemplate(const void* src, const TypeInfo& dstType, void* dst, uint64_t count)
{
    Status (*copy)(const void*, void*, uint64_t) = nullptr;
    // Text is no scalar kind and is picked apart from the visit; an unknown kind leaves `copy`
    // null.
    if (dstType.GetKind() == Kind::Str)
        copy = CastHelper<From, String>::Copy;
    VisitScalarKind(dstType.GetKind(), [&](auto to) { copy = CastHelper<From, decltype(to)>::Copy; });
    return copy ? copy(src, dst, count) : TAV_FAILURE_IN("Tav::CastCopyTemplate", "");
}

} // namespace

Status DataEntry::CopyDataWithCasting(const TypeInfo& srcType, const void* src, const TypeInfo& dstType, void* dst)
{
    int rows = srcType.GetDim0();
    int columns = srcType.GetDim1();
    Status (*cast)(const void*, const TypeInfo&, void*, uint64_t) = nullptr;
    if (srcType.GetKind() == Kind::Str)
    {
        const String& text = *static_cast<const String*>(src);
        // A text without a bracket counts as a single value.
        rows = columns = 1;
        if (text.View().starts_with('[') && std::sscanf(text.c_str(), "[%d,%d]", &rows, &columns) != 2)
            return TAV_FAILURE("Could not parse string dimensions from " + text.str());
        cast = CastCopyTemplate<String>;
    }
    else if (!VisitScalarKind(srcType.GetKind(), [&](auto from) { cast = CastCopyTemplate<decltype(from)>; }))
    {
        return TAV_FAILURE("");
    }

    if (dstType.GetKind() != Kind::Str)
    {
        // The shapes must agree exactly, so the target's element count below is also the source's.
        if (dstType.GetDim0() != rows || dstType.GetDim1() != columns)
            return TAV_FAILURE("");
        return cast(src, dstType, dst, dstType.GetElementCount());
    }
    // A source text brings its own dimensions, so only numbers need the prefix written first.
    if (srcType.GetKind() != Kind::Str)
        *static_cast<String*>(dst) = FormatText("[%d,%d]", rows, columns);
    return cast(src, dstType, dst, srcType.GetElementCount());
}

// Splits "[2,1]5 7" into "[2,1]" and "5 7"; without a leading bracket `dims` is empty and `rest`
// is the whole text. A missing closing bracket throws a `Status` instead of returning it.
void SplitString(const String& text, std::string& dims, std::string& rest)
{
    dims.clear();
    rest.clear();
    const std::string_view whole = text.View();
    if (whole.starts_with('['))
    {
        const size_t close = whole.find(']');
        if (close == std::string_view::npos)
            throw TAV_FAILURE("SplitString: improperly formatted dimensions in string");
        dims = whole.substr(0, close + 1);
    }
    rest = whole.substr(dims.size());
}

} // namespace Tav
