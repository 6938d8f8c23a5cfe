/*
 * Decodes the packed range and angle codes of a cube face into points. `Start` must succeed first,
 * as it derives from the header the step counts and angle tables that decoding uses; a derived
 * class fills the planes. All `GetPoint` overloads end in the one with a column, a row and three
 * doubles, which shifts the pixel's centre angles by the decoded deltas and scales the ray to the
 * range. `End` empties the tables, after which every pixel counts as outside.
 */
#include "cubeprobe/ImpCubeFaceDecoder.h"

#include "cubeprobe/CubeMapGeometry.h"
#include "cubeprobe/PixelAngles.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

/// With a single bit there would be no step between the lowest and the highest code.
constexpr int MinCodeBits = 2;
constexpr int MaxCodeBits = 31;
constexpr int MaxFaceSize = 8192;
// 8192 * 8192 * 31 + 7 is 2080374791, which still fits; a width of 32 bits would not.
static_assert(int64_t{MaxFaceSize} * MaxFaceSize * MaxCodeBits + 7 <= INT_MAX, "Bits are counted in an int.");

bool IsCodeWidth(int bits)
{
    return bits >= MinCodeBits && bits <= MaxCodeBits;
}

} // namespace

bool ImpCubeFaceDecoder::CanDecode(const CubeFaceHeader& header)
{
    return IsCubeMapFace(header.faceId) && header.faceSize >= 1 && header.faceSize <= MaxFaceSize &&
           IsCodeWidth(header.rangeBits) && IsCodeWidth(header.deltaBits);
}

// Names the base class's `End` explicitly, so an override in a derived class is not run.
void ImpCubeFaceDecoder::CleanInit()
{
    m_header.pointCount = 0;
    ImpCubeFaceDecoder::End();
}

bool ImpCubeFaceDecoder::Start()
{
    if (!CanDecode(m_header))
        return false;

    const int size = m_header.faceSize;
    // Rounds up to whole bytes: 3 by 3 pixels of 5 bits are 45 bits, so 6 bytes.
    m_rangeBytes = (size * size * m_header.rangeBits + 7) / 8;
    m_deltaBytes = (size * size * m_header.deltaBits + 7) / 8;
    m_rangeSpan = m_header.maxRange - m_header.minRange;
    // Code 0 means no point, so 8 bits leave the codes 1 to 255 for ranges, with 254 steps between
    // them.
    m_rangeSteps = (1u << m_header.rangeBits) - 2;
    m_deltaZero = 1 << (m_header.deltaBits - 1);
    m_deltaSteps = (1u << m_header.deltaBits) - 2;

    m_deltaAngles.resize(size);
    m_centerAngles.resize(size);
    CreatePixelCenterAngleTable(m_centerAngles.data(), size);
    CreatePixelDeltaAngleTable(m_deltaAngles.data(), size);
    return true;
}

void ImpCubeFaceDecoder::End()
{
    m_rangePlane = {};
    m_horPlane = {};
    m_verPlane = {};
    // Assigning new vectors gives the memory back, which `clear` would not do.
    m_centerAngles = std::vector<double>();
    m_deltaAngles = std::vector<double>();
}

/// -1 outside the face. The product is cut toward zero, so the last fraction of a pixel below 0 is still inside.
int ImpCubeFaceDecoder::ToPixel(double coordinate) const
{
    const double position = coordinate * m_header.faceSize;
    // A coordinate that is not a number fails both comparisons and gives -1 as well. With 2048
    // pixels, 0.5 gives 1024 and 1.0 gives -1.
    return position > -1 && position < m_header.faceSize ? static_cast<int>(position) : -1;
}

/// Asks the table rather than the header, so that a decoder that is not started contains nothing.
bool ImpCubeFaceDecoder::Contains(int column, int row) const
{
    return std::min(column, row) >= 0 && std::max(column, row) < std::ssize(m_centerAngles);
}

bool ImpCubeFaceDecoder::GetPoint(int column, int row, double& x, double& y, double& z, bool toWorld) const
{
    if (!Contains(column, row))
        return false;
    const int p = column + m_header.faceSize * row;
    const double range = GetRange(p);
    // Catches code 0, and also ranges spoilt by the header's limits, which `CanDecode` does not
    // check.
    if (range <= 0 || !std::isfinite(range))
        return false;

    const double a = std::tan(GetHorAngle(column, p));
    const double b = std::tan(GetVerAngle(row, p));
    // The range runs along the ray (a, b, 1), so dividing by that ray's length gives the depth.
    // For a = 0.75, b = 0 and a range of 5 the length is 1.25, and the point is (3, 0, 4).
    const double depth = range / std::sqrt((a * a + 1) + b * b);
    x = a * depth;
    y = b * depth;
    z = depth;
    if (toWorld)
        CubeMapCameraToWorld(m_header.faceId, x, y, z, x, y, z, m_header.upDirection);
    return true;
}

bool ImpCubeFaceDecoder::GetPoint(int column, int row, Pnt3Dbl& point, bool toWorld) const
{
    return GetPoint(column, row, point.x, point.y, point.z, toWorld);
}

bool ImpCubeFaceDecoder::GetPoint(int column, int row, double* out, bool toWorld) const
{
    return GetPoint(column, row, out[0], out[1], out[2], toWorld);
}

bool ImpCubeFaceDecoder::GetPoint(double u, double v, Pnt3Dbl& point, bool toWorld) const
{
    return GetPoint(ToPixel(u), ToPixel(v), point, toWorld);
}

bool ImpCubeFaceDecoder::GetPoint(double u, double v, double* out, bool toWorld) const
{
    return GetPoint(ToPixel(u), ToPixel(v), out, toWorld);
}

bool ImpCubeFaceDecoder::GetPoint(double u, double v, double& x, double& y, double& z, bool toWorld) const
{
    return GetPoint(ToPixel(u), ToPixel(v), x, y, z, toWorld);
}

bool ImpCubeFaceDecoder::HasPoint(double u, double v) const
{
    return HasPoint(ToPixel(u), ToPixel(v));
}

bool ImpCubeFaceDecoder::HasPoint(int column, int row) const
{
    return Contains(column, row) && HasPoint(column + m_header.faceSize * row);
}

void ImpCubeFaceDecoder::GetLocalPoints(std::vector<Pnt3Dbl>& points) const
{
    // The header's count is only a claim: there cannot be more points than range codes.
    const size_t codeCount = m_rangePlane.GetByteCount() * 8 / std::max(m_header.rangeBits, 1);
    points.reserve(points.size() + std::min<size_t>(std::max(m_header.pointCount, 0), codeCount));

    for (int row = 0; row < m_header.faceSize; ++row)
        for (int column = 0; column < m_header.faceSize; ++column)
            if (Pnt3Dbl point; GetPoint(column, row, point, false))
                points.push_back(point);
}

// Needs a started decoder, since both step counts are divisors. Each part is half a quantisation
// step: the arctangent is half the angle of a pixel near the axis, and `across` counts twice, for
// columns and rows.
double ImpCubeFaceDecoder::GetPrecision() const
{
    const double across = 200 * std::tan(std::atan(1.0 / m_header.faceSize) / m_deltaSteps);
    const double along = m_rangeSpan / m_rangeSteps * 0.5;
    return std::sqrt(2 * across * across + along * along);
}

double ImpCubeFaceDecoder::DecodeRange(const unsigned& code) const
{
    // Code 1 gives `minRange` and the highest code `maxRange`.
    return code == 0 ? 0 : m_header.minRange + (code - 1) * m_rangeSpan / m_rangeSteps;
}

double ImpCubeFaceDecoder::DecodeDelta(const unsigned& code, int index) const
{
    // The subtraction wraps in unsigned arithmetic, and the cast brings back the sign. With 8
    // bits, code 1 becomes -127, which over 254 steps is half the pixel's angle below its centre;
    // 128 is no shift and 255 half the angle above.
    return static_cast<int>(code - m_deltaZero) * m_deltaAngles[index] / m_deltaSteps;
}
