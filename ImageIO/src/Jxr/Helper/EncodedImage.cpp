/*
 * Runs jxrlib over encoded bytes in memory and checks what they declare before pixels are written.
 * Open cleans the directory in place and has jxrlib parse it, IsConsistent compares the coded
 * headers with the declared format and sizes, and Decode writes one band of rows. They share one
 * decoder and one stream, and Open must succeed before the other two are called.
 */
#include "Jxr/Helper/EncodedImage.h"

#include "Jxr/Helper/Protocol.h"

#include <CoreUtils/CheckedMath.h>

#include <cstring>

namespace Tav::ImageIO::JxrHelper {

namespace {

SpanStream& Self(WMPStream* stream)
{
    return *static_cast<SpanStream*>(stream);
}

// Copies, because the offset need not be aligned for T. Out of range, the value is left as it was.
template <class T>
bool ReadValue(std::span<const uint8_t> bytes, uint64_t offset, T& value)
{
    if (!RangeFits(offset, sizeof value, bytes.size()))
        return false;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return true;
}

/// What jxrlib knows about a format; all zero for one that it does not know.
PKPixelInfo LookUp(const PKPixelFormatGUID& format)
{
    PKPixelInfo info{.pGUIDPixFmt = &format};
    if (Failed(PixelFormatLookup(&info, LOOKUP_FORWARD)))
        return {};
    return info;
}

/// Checks the directory, and hides from jxrlib every entry that decoding does not need: it asserts on malformed
/// texts, follows Exif directories without end, and prints the tags it does not know.
bool CleanDirectory(std::span<uint8_t> bytes)
{
    uint32_t directory = 0;
    uint16_t count = 0;
    if (!ReadValue(bytes, 4, directory) || !ReadValue(bytes, directory, count))
        return false;

    // The entries follow the 2-byte count: with the directory at 8, the first is at 10. An entry
    // that crosses the end of the bytes fails the check, whatever the count claims.
    uint64_t at = directory + sizeof count;
    for (; count > 0; --count, at += sizeof(IFDEntry))
    {
        IFDEntry entry;
        if (!ReadValue(bytes, at, entry))
            return false;
        const bool needed = entry.uTag == WMP_tagPixelFormat ||
                            (entry.uTag >= WMP_tagImageOffset && entry.uTag <= WMP_tagAlphaByteCount);
        // An offset or length with a count of 1 stands in the entry itself. The pixel format is a
        // 16-byte identifier, so this rule does not apply to it.
        if (needed && entry.uTag != WMP_tagPixelFormat && entry.uCount != 1)
            return false;
        // Only the tag is overwritten; the entry keeps its place, so the count and all offsets
        // stay valid.
        const uint16_t ignored = WMP_tagCompression;
        if (!needed)
            std::memcpy(bytes.data() + at, &ignored, sizeof ignored);
    }
    return true;
}

} // namespace

SpanStream::SpanStream(std::span<uint8_t> bytes) : WMPStream{}, m_bytes(bytes)
{
    Read = [](WMPStream* stream, void* buffer, size_t count) -> ERR {
        SpanStream& self = Self(stream);
        // SetPos accepts any position, and past the end the subtraction would wrap. With 10 bytes
        // left, a read of 64 copies 10, zeroes 54 and succeeds; the next one fails.
        const uint64_t available = self.m_position < self.m_bytes.size() ? self.m_bytes.size() - self.m_position : 0;
        const uint64_t read = std::min<uint64_t>(count, available);
        if (read > 0)
            std::memcpy(buffer, self.m_bytes.data() + self.m_position, read);
        std::memset(static_cast<uint8_t*>(buffer) + read, 0, count - read);
        self.m_position += read;
        return read > 0 ? WMP_errSuccess : WMP_errFileIO;
    };
    // Decoding never writes to its input.
    Write = [](WMPStream*, const void*, size_t) -> ERR { return WMP_errFileIO; };
    SetPos = [](WMPStream* stream, size_t position) -> ERR {
        Self(stream).m_position = position;
        return WMP_errSuccess;
    };
    GetPos = [](WMPStream* stream, size_t* position) -> ERR {
        *position = Self(stream).m_position;
        return WMP_errSuccess;
    };
    EOS = [](WMPStream* stream) -> Bool { return Self(stream).m_position >= Self(stream).m_bytes.size(); };
    Close = [](WMPStream**) -> ERR { return WMP_errSuccess; };
}

// The stream views the same bytes, so jxrlib sees the directory as CleanDirectory leaves it.
EncodedImage::EncodedImage(std::span<uint8_t> bytes) : m_bytes(bytes), m_stream(bytes) {}

bool EncodedImage::Open()
{
    // Cleaning must come before Initialize, which is where jxrlib parses the directory.
    m_decoder = MakeJxr(PKImageDecode_Create_WMP);
    return m_decoder && CleanDirectory(m_bytes) && !Failed(m_decoder->Initialize(m_decoder.get(), &m_stream));
}

bool EncodedImage::IsConsistent()
{
    const PKPixelInfo format = LookUp(GetFormat());
    const CWMImageInfo& image = m_decoder->WMP.wmiI;
    const CWMIStrCodecParam& coding = m_decoder->WMP.wmiSCP;
    const WmpDEMisc& planes = m_decoder->WMP.wmiDEMisc;
    // Zero sides are refused first because Reduce needs a length above 0. Reducing by 4 counts
    // macroblocks of 16 pixels: 4000 x 3000 gives 250 * 188 = 47000, which need at least 5875
    // bytes.
    const uint64_t size = m_bytes.size();

    // A macroblock takes at least one bit.
    if (GetWidth() == 0 || GetHeight() == 0 || GetWidth() * GetHeight() > MaxPixels ||
        !RangeFits(planes.uImageOffset, planes.uImageByteCount, size) ||
        Reduce(GetWidth(), 4) * Reduce(GetHeight(), 4) > uint64_t{8} * planes.uImageByteCount)
        return false;

    // Multi-channel formats must be coded with exactly their own channel count. The others may be
    // coded as grey or YUV, subsampled or not, whatever colour format they decode to.
    const bool multiChannel = format.cfColorFormat == NCOMPONENT;
    if (image.cfColorFormat != format.cfColorFormat || image.bdBitDepth != format.bdBitDepth ||
        (multiChannel ? coding.cfColorFormat != NCOMPONENT || coding.cChannel != format.cChannel
                      : coding.cfColorFormat > YUV_444))
        return false;
    if (!m_decoder->WMP.bHasAlpha)
        return true;

    // jxrlib's encoder stores where the alpha plane ends in place of its length, so either reading is accepted.
    if (planes.uAlphaOffset >= size || planes.uAlphaByteCount > size)
        return false;
    // The alpha plane has headers of its own, read here into separate structures so that the
    // decoder's stay untouched. Its size and depth must match, as it shares the image's pixels.
    CWMImageInfo alpha{};
    CWMIStrCodecParam alphaCoding{};
    alphaCoding.pWStream = &m_stream;
    m_stream.SetPos(&m_stream, planes.uAlphaOffset);
    return ImageStrDecGetInfo(&alpha, &alphaCoding) == ICERR_OK && alpha.cWidth == image.cWidth &&
           alpha.cHeight == image.cHeight && alpha.bdBitDepth == image.bdBitDepth &&
           alphaCoding.cfColorFormat == Y_ONLY;
}

bool EncodedImage::Decode(unsigned reduction, uint64_t pixelBytes, uint64_t rows, uint64_t cols, uint64_t top,
                          uint64_t bandRows, std::span<uint8_t> out)
{
    // Copy takes the row size in 32 bits, hence the limit. Testing top against rows first keeps
    // rows - top from wrapping. A reduced image is decoded whole: 1001 columns at reduction 2 must
    // be asked for as 251.
    const uint64_t rowBytes = cols * pixelBytes;
    if (reduction > 4 || cols != Reduce(GetWidth(), reduction) || rows != Reduce(GetHeight(), reduction) ||
        rowBytes > UINT32_MAX || out.size() != rows * rowBytes || bandRows == 0 || top >= rows ||
        bandRows > rows - top || (reduction > 0 && bandRows != rows))
        return false;

    // A band is a region of interest as wide as the image; jxrlib writes its rows from the start of the buffer.
    CWMImageInfo& image = m_decoder->WMP.wmiI;
    image.cThumbnailWidth = image.cROIWidth = cols;
    image.cThumbnailHeight = image.cROIHeight = bandRows;
    image.cROILeftX = 0;
    image.cROITopY = top;
    image.oOrientation = O_NONE;
    image.cPostProcStrength = 0;
    constexpr U8 ImageAndAlpha = 2;
    // The stored format decides this, because the output pixels are laid out in it.
    m_decoder->WMP.wmiSCP.uAlphaMode = LookUp(GetFormat()).grBit & PK_pixfmtHasAlpha ? ImageAndAlpha : 0;

    const PKRect all{0, 0, static_cast<I32>(cols), static_cast<I32>(bandRows)};
    // IsConsistent may have left the stream in the alpha plane. The rectangle starts at 0 because
    // it is relative to the band, while the output pointer skips the rows above: top 500 at 3000
    // bytes a row starts at byte 1500000.
    m_stream.SetPos(&m_stream, m_decoder->WMP.wmiDEMisc.uImageOffset);
    return !Failed(m_decoder->Copy(m_decoder.get(), &all, out.data() + top * rowBytes, static_cast<U32>(rowBytes)));
}

} // namespace Tav::ImageIO::JxrHelper
