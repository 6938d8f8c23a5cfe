#include <algorithm>
#include <array>
#include <span>

#include "Quantisation.h"

namespace Tav::ImageIO {

namespace {

/// Y, U and V, and then the same for the high-pass band.
using Quantisers = std::array<uint8_t, 6>;

// One row for every tenth of quality.
constexpr Quantisers DPK_QPS_420[] = {
    {66, 65, 70, 72, 72, 77}, {59, 58, 63, 64, 63, 68}, {52, 51, 57, 56, 56, 61}, {48, 48, 54, 51, 50, 55},
    {43, 44, 48, 46, 46, 49}, {37, 37, 42, 38, 38, 43}, {26, 28, 31, 27, 28, 31}, {16, 17, 22, 16, 17, 21},
    {10, 11, 13, 10, 10, 13}, {5, 5, 6, 5, 5, 6},       {2, 2, 3, 2, 2, 2},
};
constexpr Quantisers DPK_QPS_8[] = {
    {67, 79, 86, 72, 90, 98}, {59, 74, 80, 64, 83, 89}, {53, 68, 75, 57, 76, 83}, {49, 64, 71, 53, 70, 77},
    {45, 60, 67, 48, 67, 74}, {40, 56, 62, 42, 59, 66}, {33, 49, 55, 35, 51, 58}, {27, 44, 49, 28, 45, 50},
    {20, 36, 42, 20, 38, 44}, {13, 27, 34, 13, 28, 34}, {7, 17, 21, 8, 17, 21},   {2, 5, 6, 2, 5, 6},
};
constexpr Quantisers DPK_QPS_16[] = {
    {197, 203, 210, 202, 207, 213},
    {174, 188, 193, 180, 189, 196},
    {152, 167, 173, 156, 169, 174},
    {135, 152, 157, 137, 153, 158},
    {119, 137, 141, 119, 138, 142},
    {102, 120, 125, 100, 120, 124},
    {82, 98, 104, 79, 98, 103},
    {60, 76, 81, 58, 76, 81},
    {39, 52, 58, 36, 52, 58},
    {16, 27, 33, 14, 27, 33},
    {5, 8, 9, 4, 7, 8},
};
constexpr Quantisers DPK_QPS_16f[] = {
    {148, 177, 171, 165, 187, 191},
    {133, 155, 153, 147, 172, 181},
    {114, 133, 138, 130, 157, 167},
    {97, 118, 120, 109, 137, 144},
    {76, 98, 103, 85, 115, 121},
    {63, 86, 91, 62, 96, 99},
    {46, 68, 71, 43, 73, 75},
    {29, 48, 52, 27, 48, 51},
    {16, 30, 35, 14, 29, 34},
    {8, 14, 17, 7, 13, 17},
    {3, 5, 7, 3, 5, 6},
};
constexpr Quantisers DPK_QPS_32f[] = {
    {194, 206, 209, 204, 211, 217}, {175, 187, 196, 186, 193, 205}, {157, 170, 177, 167, 180, 190},
    {133, 152, 156, 144, 163, 168}, {116, 138, 142, 117, 143, 148}, {98, 120, 123, 96, 123, 126},
    {80, 99, 102, 78, 99, 102},     {65, 79, 84, 63, 79, 84},       {48, 61, 67, 45, 60, 66},
    {27, 41, 46, 24, 40, 45},       {3, 22, 24, 2, 21, 22},
};

std::span<const Quantisers> ChooseTable(BITDEPTH_BITS depth, bool subsampled)
{
    if (subsampled)
        return DPK_QPS_420;
    switch (depth)
    {
    case BD_8:
        return DPK_QPS_8;
    case BD_16:
        return DPK_QPS_16;
    case BD_16F:
        return DPK_QPS_16f;
    default:
        return DPK_QPS_32f;
    }
}

} // namespace

float ApplyQuality(float quality, const PKPixelInfo& format, size_t width, CWMIStrCodecParam& parameters)
{
    if (quality >= 1)
    {
        parameters.uiDefaultQPIndex = 1;
        return quality;
    }

    // jxrlib refuses to subsample shared exponents, and to overlap twice in a subsampled image one macroblock wide.
    const bool subsampled = quality < 0.5f && format.uBitsPerSample <= 8 && format.cfColorFormat != CF_RGBE;
    const bool tooNarrow = subsampled && width <= MB_WIDTH_PIXEL;
    parameters.cfColorFormat = subsampled ? YUV_420 : YUV_444;
    parameters.olOverlap = quality > 0.4f || tooNarrow ? OL_ONE : OL_TWO;

    if (format.bdBitDepth == BD_1)
    {
        parameters.uiDefaultQPIndex = static_cast<U8>(8 - 5 * quality + 0.5f);
        return quality;
    }

    if (quality > 0.8f && format.bdBitDepth == BD_8)
        quality = 0.8f + (quality - 0.8f) * 1.5f;
    const std::span<const Quantisers> table = ChooseTable(format.bdBitDepth, subsampled);
    const size_t row = std::min(static_cast<size_t>(10 * quality), table.size() - 2);
    const float fraction = 10 * quality - static_cast<float>(row);
    const auto interpolate = [&](size_t column) {
        return static_cast<U8>(0.5f + table[row][column] * (1 - fraction) + table[row + 1][column] * fraction);
    };
    parameters.uiDefaultQPIndex = interpolate(0);
    parameters.uiDefaultQPIndexU = interpolate(1);
    parameters.uiDefaultQPIndexV = interpolate(2);
    parameters.uiDefaultQPIndexYHP = interpolate(3);
    parameters.uiDefaultQPIndexUHP = interpolate(4);
    parameters.uiDefaultQPIndexVHP = interpolate(5);
    return quality;
}

} // namespace Tav::ImageIO
