/*
 * Moves bytes between arrays and data sources, checking ranges and short transfers, and reports
 * failure by an empty span, null or false instead of a status.
 */
#include "Bytes.h"

namespace Tav::ImageIO {

std::span<const uint8_t> BytesOf(const Array& array, ByteRange range)
{
    std::span<const uint8_t> bytes = array.Span<uint8_t>();
    // Signed bytes are viewed in place, so the span is good only as long as the array's storage.
    if (const std::span<int8_t> signedBytes = array.Span<int8_t>(); !signedBytes.empty())
        bytes = {reinterpret_cast<const uint8_t*>(signedBytes.data()), signedBytes.size()};

    range = range.OrWhole(bytes.size());
    return range.end <= bytes.size() ? bytes.subspan(range.start, range.Length()) : std::span<const uint8_t>();
}

uint8_t* MakeRoom(Array& out, uint64_t count)
{
    void* data = out.Reserve(TypeInfo::Of<uint8_t>(), count);
    return data && out.SetSize(count).IsOk() ? static_cast<uint8_t*>(data) : nullptr;
}

bool ReadBytes(IfcDataAccess& source, ByteRange range, Array& out)
{
    out = Array();
    // Comparing the ends first keeps Length() from wrapping: 5 to 3 would be a huge unsigned
    // count.
    if (range.start > range.end || range.end > source.GetSize())
        return false;
    // An empty range succeeds without a read.
    if (range.Length() == 0)
        return true;
    uint8_t* data = MakeRoom(out, range.Length());
    return data && source.Read(range.start, range.Length(), data) == range.Length();
}

bool WriteBytes(IfcDataAccess& target, const Array& bytes)
{
    return target.Write(0, bytes.GetSize(), bytes.GetData()) == bytes.GetSize();
}

} // namespace Tav::ImageIO
