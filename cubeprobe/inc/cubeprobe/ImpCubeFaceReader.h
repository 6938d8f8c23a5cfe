#pragma once

#include "cubeprobe/ImpCubeFaceDecoder.h"

#include <cstdio>
#include <string>

/// How much a reader says on standard output while it loads.
enum class LoadingTexts
{
    Brief,
    Detailed ///< Also the steps within each plane, as cubeprobe prints them.
};

/// A decoder that fills itself from a point file. It takes memory only for data that the file really holds.
class ImpCubeFaceReader final : public ImpCubeFaceDecoder
{
public:
    enum FileKind
    {
        JpegImage = 1,
        PointFile = 2,
        PngImage = 3
    };

    ImpCubeFaceReader() : ImpCubeFaceReader(LoadingTexts::Brief) {}
    explicit ImpCubeFaceReader(LoadingTexts texts);

    /// `folder` ends with a separator, and `out` has room for it and `MaxFileNameSize` bytes more.
    /// Writes nothing for a `kind` that is no `FileKind`.
    static void CreateFileName(const std::string& folder, int kind, int face, int n, char* out);
    static constexpr size_t MaxFileNameSize = 32;

    /// Drops what was read before. False for a missing or damaged file and when memory runs out.
    bool Read(const std::string& path);
    bool Read(const std::string& folder, int face, int n);

    /// The face size in a file's header, or 0 when it has none that can be read. Prints nothing.
    static int PeekFaceSize(const std::string& path);

    // The steps of `Read`, which calls `Start` after the first.
    bool ReadHeader(std::FILE* file);
    bool ReadRangeBits(std::FILE* file);
    bool ReadDeltaBits(std::FILE* file);

private:
    struct PlaneLocation
    {
        int offset = 0;
        int uncompressedSize = 0;
        int compressedSize = 0;
    };
    struct PlaneTexts;

    bool ReadPlane(std::FILE* file, const PlaneLocation& location, int codeBytes, const PlaneTexts& texts,
                   BitPlane& plane) const;

    LoadingTexts m_texts;
    PlaneLocation m_range;
    PlaneLocation m_hor;
    PlaneLocation m_ver;
};
