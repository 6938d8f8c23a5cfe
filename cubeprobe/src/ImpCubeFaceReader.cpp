#include "cubeprobe/ImpCubeFaceReader.h"

#include "PrintLine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>

namespace {

constexpr std::array<char, 4> Magic = {'V', 'C', 'C', 'F'};
constexpr long HeaderAreaSize = 256;
constexpr double MinVersion = 0.9999;
constexpr double MaxLayoutAVersion = 1.1001;
constexpr double MaxVersion = 1.2001;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

/// Reads the fields one after the other, up to the first that is not there whole.
template <typename... Fields>
bool ReadFields(std::FILE* file, Fields&... fields)
{
    static_assert(std::endian::native == std::endian::little);
    return ((std::fread(&fields, sizeof fields, 1, file) == 1) && ...);
}

long SizeOf(std::FILE* file)
{
    return std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : 0;
}

} // namespace

struct ImpCubeFaceReader::PlaneTexts
{
    const char* reading;
    const char* beforeUncompressedSize;
    const char* beforeCompressedSize;
};

ImpCubeFaceReader::ImpCubeFaceReader(LoadingTexts texts) : m_texts(texts)
{
    CleanInit();
}

void ImpCubeFaceReader::CreateFileName(const std::string& folder, int kind, int face, int n, char* out)
{
    if (kind != JpegImage && kind != PointFile && kind != PngImage)
        return;
    const char* stem = kind == PointFile ? "Pnt" : "Img";
    const char* extension = kind == PointFile ? "DAT" : kind == JpegImage ? "JPG" : "PNG";
    std::sprintf(out, "%s%s_%d_%d.%s", folder.c_str(), stem, face, n, extension);
}

bool ImpCubeFaceReader::Read(const std::string& folder, int face, int n)
{
    std::vector<char> path(folder.size() + MaxFileNameSize);
    CreateFileName(folder, PointFile, face, n, path.data());
    return Read(path.data());
}

bool ImpCubeFaceReader::Read(const std::string& path)
{
    End();
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;

    try
    {
        PrintLine("Reading header %s", path.c_str());
        if (!ReadHeader(file.get()) || !Start())
            return false;
        PrintLine("Reading Range bits %s", path.c_str());
        if (!ReadRangeBits(file.get()))
            return false;
        PrintLine("Reading Delta bits %s", path.c_str());
        return ReadDeltaBits(file.get());
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

int ImpCubeFaceReader::PeekFaceSize(const std::string& path)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    ImpCubeFaceReader reader;
    return reader.ReadHeader(file.get()) ? reader.GetHeader().faceSize : 0;
}

bool ImpCubeFaceReader::ReadHeader(std::FILE* file)
{
    static_assert(sizeof(PlaneLocation) == 12, "It is read as it lies in the file.");
    if (!file)
        return false;
    std::rewind(file);

    std::array<char, 4> magic{};
    CubeFaceHeader header;
    if (!ReadFields(file, magic, header.version) || magic != Magic)
        return false;
    if (!(header.version >= MinVersion && header.version <= MaxVersion))
        return false;
    if (!ReadFields(file, header.faceId, header.faceSize, header.rangeBits, header.deltaBits, header.minRange,
                    header.maxRange))
        return false;

    uint16_t unusedPair = 0;
    uint8_t unusedByte = 0;
    PlaneLocation range, hor, ver;
    const bool complete =
        header.version <= MaxLayoutAVersion
            ? ReadFields(file, header.pointCount, range, hor, ver, header.upDirection)
            : ReadFields(file, unusedPair, header.upDirection, header.pointCount, range, unusedByte, ver, hor);
    if (!complete || !CanDecode(header))
        return false;
    for (const PlaneLocation& plane : {range, hor, ver})
        if (std::min({plane.offset, plane.uncompressedSize, plane.compressedSize}) < 0)
            return false;

    m_header = header;
    m_range = range;
    m_hor = hor;
    m_ver = ver;
    std::fseek(file, HeaderAreaSize, SEEK_SET);
    return true;
}

bool ImpCubeFaceReader::ReadRangeBits(std::FILE* file)
{
    constexpr PlaneTexts Texts = {"Reading Range bits", "Uncompress range Uncompressed", "range comprssed"};
    return file && ReadPlane(file, m_range, m_rangeBytes, Texts, m_rangePlane);
}

bool ImpCubeFaceReader::ReadDeltaBits(std::FILE* file)
{
    constexpr PlaneTexts Texts = {"Reading Delta bits", "Uncompressing Delta bits uncompressed_count",
                                  "compressed_count"};
    return file && ReadPlane(file, m_hor, m_deltaBytes, Texts, m_horPlane) &&
           ReadPlane(file, m_ver, m_deltaBytes, Texts, m_verPlane);
}

bool ImpCubeFaceReader::ReadPlane(std::FILE* file, const PlaneLocation& location, int codeBytes,
                                  const PlaneTexts& texts, BitPlane& plane) const
{
    const bool detailed = m_texts == LoadingTexts::Detailed;
    if (detailed)
        PrintLine("%s", texts.reading);

    if (location.compressedSize > SizeOf(file) - location.offset)
        return false;
    const size_t streamSize = location.compressedSize;
    const auto stream = std::make_unique_for_overwrite<unsigned char[]>(streamSize);
    if (std::fseek(file, location.offset, SEEK_SET) != 0 || std::fread(stream.get(), 1, streamSize, file) != streamSize)
        return false;
    if (detailed)
        PrintLine("%s = %d %s = %d", texts.beforeUncompressedSize, location.uncompressedSize,
                  texts.beforeCompressedSize, location.compressedSize);

    // The format lets a plane run over its codes by up to one byte per pixel.
    const int maxSize = codeBytes + m_header.faceSize * m_header.faceSize;
    const int result = plane.Inflate({stream.get(), streamSize}, std::min(location.uncompressedSize, maxSize));
    if (detailed)
        PrintLine("uncompress complted");
    if (result != 0)
        PrintLine("Failed to uncompress result = %d", result);
    return result == 0;
}
