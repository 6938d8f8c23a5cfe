#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

/// The content of one point file (docs/point-file.md). Nothing is checked, so that tests can write bad files too.
/// The writer shares no code with the reader, which it is there to test.
struct PointFile
{
    /// Above 1.1001 the header gets layout B.
    float version = 1.2f;
    int faceId = 0;
    int faceSize = 0;
    int rangeBits = 16;
    int deltaBits = 8;
    double minRange = 0;
    double maxRange = 0;
    int upDirection = 0;

    // Row by row. A list of another length than the face has pixels gives a plane that is too short or too long.
    std::vector<uint32_t> rangeCodes;
    std::vector<uint32_t> horCodes;
    std::vector<uint32_t> verCodes;
};

/// The bytes of the file.
std::string EncodePointFile(const PointFile& file);

/// For example "Pnt_3_1024.DAT".
std::string PointFileName(int face, int fileNumber = 1024);

} // namespace Testing
