#include "Bytes.h"
#include "MemoryDataAccess.h"

#include <CoreUtils/CheckedMath.h>

#include "JxrImage.h"
#include "PixelFormats.h"

namespace Tav::ImageIO {

namespace {

DataAccessHandle Borrow(std::span<const uint8_t> bytes)
{
    DataAccessHandle data;
    data.Attach(std::make_unique<MemoryDataAccess>(bytes));
    return data;
}

/// Checks the directory, and hides from jxrlib every entry that decoding does not need: it asserts on malformed
/// texts, follows Exif directories without end, and prints the tags it does not know.
bool CleanDirectory(IfcDataAccess& data)
{
    uint32_t directory = 0;
    uint16_t count = 0;
    if (!ReadValue(data, 4, directory) || !ReadValue(data, directory, count))
        return false;

    uint64_t at = directory + sizeof count;
    for (; count > 0; --count, at += sizeof(IFDEntry))
    {
        IFDEntry entry;
        if (!ReadValue(data, at, entry))
            return false;
        const bool needed = entry.uTag == WMP_tagPixelFormat ||
                            (entry.uTag >= WMP_tagImageOffset && entry.uTag <= WMP_tagAlphaByteCount);
        if (needed && entry.uTag != WMP_tagPixelFormat && entry.uCount != 1)
            return false;
        const uint16_t ignored = WMP_tagCompression;
        if (!needed && data.Write(at, sizeof ignored, &ignored) != sizeof ignored)
            return false;
    }
    return true;
}

} // namespace

JxrImage::JxrImage(std::span<const uint8_t> bytes) : m_data(Borrow(bytes)), m_stream(m_data) {}

bool JxrImage::Open()
{
    m_decoder = MakeJxr(PKImageDecode_Create_WMP);
    return m_decoder && CleanDirectory(*m_data.Get()) && !Failed(m_decoder->Initialize(m_decoder.get(), &m_stream));
}

bool JxrImage::IsConsistent()
{
    const PKPixelInfo format = LookUp(GetFormat());
    const CWMImageInfo& image = m_decoder->WMP.wmiI;
    const CWMIStrCodecParam& coding = m_decoder->WMP.wmiSCP;
    const WmpDEMisc& planes = m_decoder->WMP.wmiDEMisc;
    const uint64_t size = m_data->GetSize();

    // A macroblock takes at least one bit.
    if (GetWidth() == 0 || GetHeight() == 0 || GetWidth() * GetHeight() > JxrMaxPixels ||
        !RangeFits(planes.uImageOffset, planes.uImageByteCount, size) ||
        Reduce(GetWidth(), 4) * Reduce(GetHeight(), 4) > uint64_t{8} * planes.uImageByteCount)
        return false;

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
    CWMImageInfo alpha{};
    CWMIStrCodecParam alphaCoding{};
    alphaCoding.pWStream = &m_stream;
    m_stream.SetPos(&m_stream, planes.uAlphaOffset);
    return ImageStrDecGetInfo(&alpha, &alphaCoding) == ICERR_OK && alpha.cWidth == image.cWidth &&
           alpha.cHeight == image.cHeight && alpha.bdBitDepth == image.bdBitDepth &&
           alphaCoding.cfColorFormat == Y_ONLY;
}

unsigned JxrImage::GetMaxReduction(unsigned wanted) const
{
    if (GetColorFormat() == CF_RGBE) // jxrlib reduces these to the wrong values.
        return 0;

    // Otherwise it goes down to one pixel per macroblock. It infers the scale from the reduced size, which is certain
    // only while neither side has become shorter than the scale.
    unsigned reduction = std::min(wanted, 4u);
    while (std::min(GetWidth(), GetHeight()) < uint64_t{1} << 2 * reduction)
        --reduction;
    return reduction;
}

bool JxrImage::Decode(const TypeInfo& type, unsigned reduction, Matrix& out)
{
    const uint64_t cols = Reduce(GetWidth(), reduction), rows = Reduce(GetHeight(), reduction);
    if (cols * type.GetByteSize() > UINT32_MAX || !out.SetCapacity(type, rows, cols, FRAMEBUFFER_ALIGNMENT).IsOk())
        return false;

    CWMImageInfo& image = m_decoder->WMP.wmiI;
    image.cThumbnailWidth = image.cROIWidth = cols;
    image.cThumbnailHeight = image.cROIHeight = rows;
    image.cROILeftX = image.cROITopY = 0;
    image.oOrientation = O_NONE;
    image.cPostProcStrength = 0;
    constexpr U8 ImageAndAlpha = 2;
    m_decoder->WMP.wmiSCP.uAlphaMode = LookUp(GetFormat()).grBit & PK_pixfmtHasAlpha ? ImageAndAlpha : 0;

    const PKRect all{0, 0, static_cast<I32>(cols), static_cast<I32>(rows)};
    m_stream.SetPos(&m_stream, m_decoder->WMP.wmiDEMisc.uImageOffset);
    return !Failed(m_decoder->Copy(m_decoder.get(), &all, out.GetRow(0), static_cast<U32>(out.GetNumRowBytes())));
}

} // namespace Tav::ImageIO
