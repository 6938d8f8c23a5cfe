#pragma once

#include "Jxr/Jxrlib.h"

#include <cstdint>
#include <span>

namespace Tav::ImageIO::JxrHelper {

/// jxrlib's view of encoded bytes, which it takes as a stream.
///
/// Reading one that is short is no error: the decoder reads whole packets, so its last read of an image is short.
class SpanStream : public WMPStream
{
public:
    explicit SpanStream(std::span<uint8_t> bytes);
    SpanStream(const SpanStream&) = delete;
    SpanStream& operator=(const SpanStream&) = delete;

private:
    std::span<uint8_t> m_bytes;
    uint64_t m_position = 0;
};

/// One pass of jxrlib over an encoded image, in the helper.
///
/// jxrlib trusts its input. This class checks the directory and the headers, which decide how much it writes into
/// the pixel file; damage to the coded coefficients cannot be seen beforehand, which is why it runs here.
class EncodedImage
{
public:
    /// Borrows the bytes, and may change entries of their directory.
    explicit EncodedImage(std::span<uint8_t> bytes);

    /// Reads the headers. Nothing else may be called after a failure.
    bool Open();

    uint64_t GetWidth() const { return m_decoder->uWidth; }
    uint64_t GetHeight() const { return m_decoder->uHeight; }
    const PKPixelFormatGUID& GetFormat() const { return m_decoder->guidPixFormat; }
    COLORFORMAT GetColorFormat() const { return m_decoder->WMP.wmiI.cfColorFormat; }

    /// Whether the coded planes are what the directory says they are, and could fit into the bytes there are.
    bool IsConsistent();

    /// Decodes, once, in the stored format, at 1/2^reduction of the size, into rows of `cols` pixels of
    /// `pixelBytes` each, packed. The size must be what the reduction gives. Only the rows from `top` on, `bandRows`
    /// of them, are decoded, into their place in `out`: jxrlib still reads the data of the rows above, but works
    /// out the pixels of these alone.
    bool Decode(unsigned reduction, uint64_t pixelBytes, uint64_t rows, uint64_t cols, uint64_t top, uint64_t bandRows,
                std::span<uint8_t> out);

private:
    std::span<uint8_t> m_bytes;
    SpanStream m_stream;
    JxrPtr<PKImageDecode> m_decoder;
};

} // namespace Tav::ImageIO::JxrHelper
