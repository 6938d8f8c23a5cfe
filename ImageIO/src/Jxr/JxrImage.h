#pragma once

#include <CoreUtils/Matrix.h>

#include <span>

#include "DataAccessStream.h"

namespace Tav::ImageIO {

/// One pass of jxrlib over an encoded image.
///
/// jxrlib trusts its input. This class checks the directory and the headers, which decide how much it writes into
/// our buffers; damage to the coded coefficients cannot be seen beforehand.
class JxrImage
{
public:
    /// Borrows the bytes.
    explicit JxrImage(std::span<const uint8_t> bytes);

    /// Reads the headers. Nothing else may be called after a failure.
    bool Open();

    uint64_t GetWidth() const { return m_decoder->uWidth; }
    uint64_t GetHeight() const { return m_decoder->uHeight; }
    const PKPixelFormatGUID& GetFormat() const { return m_decoder->guidPixFormat; }
    COLORFORMAT GetColorFormat() const { return m_decoder->WMP.wmiI.cfColorFormat; }

    /// Whether the coded planes are what the directory says they are, and could fit into the bytes there are.
    bool IsConsistent();

    /// How often, up to `wanted`, `Decode` can halve this image.
    unsigned GetMaxReduction(unsigned wanted) const;

    /// Decodes, once, in the stored format, whose type is `type`, at 1/2^reduction of the size.
    bool Decode(const TypeInfo& type, unsigned reduction, Matrix& out);

private:
    DataAccessHandle m_data;
    DataAccessStream m_stream;
    JxrPtr<PKImageDecode> m_decoder;
};

/// ceil(length / 2^reduction), for a length above 0 and a reduction below 64.
constexpr uint64_t Reduce(uint64_t length, unsigned reduction)
{
    return ((length - 1) >> reduction) + 1;
}

} // namespace Tav::ImageIO
