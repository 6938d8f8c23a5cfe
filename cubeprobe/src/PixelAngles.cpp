#include "cubeprobe/PixelAngles.h"

#include <cmath>

namespace {

/// In pixels, from the centre of the face to that of column `i`.
double OffsetFromCenter(int i, int faceSize)
{
    return i - (faceSize / 2.0 - 0.5);
}

} // namespace

double CalcPixelCenterAngle(int i, int faceSize)
{
    return std::atan(OffsetFromCenter(i, faceSize) / (faceSize / 2.0));
}

double CalcPixelDeltaAngle(int i, int faceSize)
{
    const double half = faceSize / 2.0;
    const double distance = std::abs(OffsetFromCenter(i, faceSize));
    return 2 * (std::atan(distance / half) - std::atan((distance - 0.5) / half));
}

void CreatePixelCenterAngleTable(double* table, int faceSize)
{
    for (int i = faceSize / 2; i < faceSize; ++i)
    {
        table[i] = CalcPixelCenterAngle(i, faceSize);
        table[faceSize - 1 - i] = -table[i];
    }
}

void CreatePixelDeltaAngleTable(double* table, int faceSize)
{
    for (int i = faceSize / 2; i < faceSize; ++i)
        table[faceSize - 1 - i] = table[i] = CalcPixelDeltaAngle(i, faceSize);
}
