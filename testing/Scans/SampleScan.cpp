/*
 * Simulates a scan by tracing one beam per pixel to the walls of the room and storing its range
 * and two angle codes. The angle codes are drawn first and the beam is traced in the direction
 * they stand for, so only the range is rounded. The noise depends on nothing but the pixel, the
 * face and the face size, so TraceSamplePixel repeats the very beam that MakeSampleFace stored.
 */
#include "Scans/SampleScan.h"

#include <Support/Files.h>

#include <cmath>
#include <stdexcept>

namespace Testing {
namespace {

constexpr int RangeBits = 16;
constexpr int DeltaBits = 8;
// Codes run from 1 to 65535, as 0 means no point. That leaves 65534 steps of about 0.00018 m, and
// rounding errs by at most half a step.
constexpr uint32_t RangeSteps = (1u << RangeBits) - 2;
constexpr uint32_t DeltaSteps = (1u << DeltaBits) - 2;
constexpr double MinRange = 0.1;
constexpr double MaxRange = 12;

struct Beam
{
    uint32_t horCode, verCode;
    Room::Hit hit;
};

uint64_t Scramble(uint64_t value)
{
    for (int round = 0; round < 3; ++round)
        value = (value ^ value >> 29) * 0x9E3779B97F4A7C15;
    return value >> 32;
}

/// Uses one code in sixteen: zlib would merely store a plane of pure noise, and loading it would be unduly quick.
uint32_t AngleCode(uint64_t noise)
{
    // A noise of 300 gives 46, then 32, then code 33. The possible codes are 1, 17 and so on up to
    // 241.
    return 1 + noise % DeltaSteps / 16 * 16;
}

/// The tangent of the beam that an angle code places within column (or row) `index`.
double BeamTangent(int index, int faceSize, uint32_t code)
{
    const double center = (2.0 * index + 1) / faceSize - 1;
    // Twice the angle from the pixel's centre to its edge nearer the middle of the face.
    const double width = 2 * (std::atan(std::abs(center)) - std::atan(std::abs(center) - 1.0 / faceSize));
    // Code 1 gives -0.5, 128 gives 0 and 255 gives 0.5.
    const double share = (static_cast<double>(code) - (1 << (DeltaBits - 1))) / DeltaSteps;
    return std::tan(std::atan(center) + share * width);
}

Beam CastBeam(const SampleScan& scan, int face, int column, int row)
{
    // Each pixel of the six faces gets a number of its own to scramble.
    const uint64_t noise = Scramble((uint64_t{6} * row * scan.faceSize + 6 * column) + face);
    const uint32_t horCode = AngleCode(noise), verCode = AngleCode(noise >> 16);
    const Pnt3Dbl direction = Room::FaceDirection(face, BeamTangent(column, scan.faceSize, horCode),
                                                  BeamTangent(row, scan.faceSize, verCode));
    return {horCode, verCode, Room::Trace(scan.scanner, direction)};
}

uint32_t RangeCode(const Room::Hit& hit)
{
    if (hit.isWindow || hit.distance < MinRange)
        return 0;
    // The room's diagonal is about 10.4 m, less than `MaxRange`, so the code stays within 16 bits.
    return 1 + static_cast<uint32_t>(std::lround((hit.distance - MinRange) / (MaxRange - MinRange) * RangeSteps));
}

} // namespace

Room::Hit TraceSamplePixel(const SampleScan& scan, int face, int column, int row)
{
    return CastBeam(scan, face, column, row).hit;
}

PointFile MakeSampleFace(const SampleScan& scan, int face)
{
    if (!Room::Contains(scan.scanner))
        throw std::invalid_argument("The scanner is not inside the sample room");
    if (scan.faceSize < 1 || scan.faceSize > 8192)
        throw std::invalid_argument("The face size must be 1 to 8192");

    PointFile file{scan.version, face, scan.faceSize, RangeBits, DeltaBits, MinRange, MaxRange, scan.upDirection};
    for (int row = 0; row < scan.faceSize; ++row)
    {
        for (int column = 0; column < scan.faceSize; ++column)
        {
            const Beam beam = CastBeam(scan, face, column, row);
            file.rangeCodes.push_back(RangeCode(beam.hit));
            file.horCodes.push_back(beam.horCode);
            file.verCodes.push_back(beam.verCode);
        }
    }
    return file;
}

void WriteSampleScan(const std::filesystem::path& folder, const SampleScan& scan)
{
    for (int face = 0; face < 6; ++face)
        WriteFile(folder / PointFileName(face, scan.fileNumber), EncodePointFile(MakeSampleFace(scan, face)));
}

} // namespace Testing
