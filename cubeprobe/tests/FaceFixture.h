#pragma once

#include <Scans/PointFile.h>
#include <Support/CapturedOutput.h>
#include <Support/Files.h>
#include <cubeprobe/ImpCubeFaceReader.h>

#include <gtest/gtest.h>

#include <cstring>

/// 4 x 4 pixels with header layout A. Pixel p lies at range 1 + p, in the direction of its centre.
inline Testing::PointFile SmallFace(int faceId = 0)
{
    Testing::PointFile file{.version = 1.0f, .faceId = faceId, .faceSize = 4, .minRange = 1, .maxRange = 65535};
    for (uint32_t p = 0; p < 16; ++p)
        file.rangeCodes.push_back(1 + p);
    file.horCodes = file.verCodes = std::vector<uint32_t>(16, 128);
    return file;
}

/// Where fields lie in header layout A.
enum FieldOffset
{
    FaceIdAt = 8,
    FaceSizeAt = 12,
    RangeBitsAt = 16,
    DeltaBitsAt = 20,
    PointCountAt = 40,
    RangeOffsetAt = 44,
    RangeUncompressedSizeAt = 48,
    RangeCompressedSizeAt = 52,
    HorUncompressedSizeAt = 60,
    VerOffsetAt = 68,
    VerUncompressedSizeAt = 72,
    VerCompressedSizeAt = 76
};

inline std::string Patched(std::string bytes, size_t offset, int32_t value)
{
    std::memcpy(&bytes[offset], &value, sizeof value);
    return bytes;
}

class FaceFixture : public testing::Test
{
protected:
    bool Read(const std::string& bytes)
    {
        Testing::WriteFile(m_path, bytes);
        Testing::CapturedOutput output;
        const bool succeeded = m_reader.Read(m_path);
        m_printed = output.Take();
        return succeeded;
    }

    bool Read(const Testing::PointFile& file) { return Read(Testing::EncodePointFile(file)); }

    Testing::TempFolder m_folder;
    std::string m_path = m_folder / "face.DAT";
    ImpCubeFaceReader m_reader;
    std::string m_printed;
};
