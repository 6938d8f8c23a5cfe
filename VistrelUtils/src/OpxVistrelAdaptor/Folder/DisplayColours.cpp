/*
 * Turns linear colour, packed with a shared exponent or held as floats, into bytes for a display.
 * Packed pixels are first unpacked to floats, and each value then goes through the sRGB curve or,
 * for alpha, a plain clamp. The bytes are built in a matrix of their own that replaces the output
 * last, so a failed step leaves `display` as it was.
 */
#include "OpxVistrelAdaptor/Folder/DisplayColours.h"

#include <ImageIO/Hdr.h>
#include <ImageIO/Options.h>

#include <algorithm>
#include <cmath>

namespace Tav::VistrelAdaptorUtils {
namespace {

namespace PixelType = ImageIO::PixelType;

// The fraction must already lie in 0 to 1, because the cast wraps: 2.0 would give 510 and so 254.
uint8_t ToByte(double fraction)
{
    return static_cast<uint8_t>(std::lround(255 * fraction));
}

double Clamp(double fraction)
{
    return std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
}

} // namespace

double LinearToSrgb(double linear)
{
    return Clamp(linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055);
}

Status ToDisplayColours(const Matrix& linear, Matrix& display)
{
    const int32_t stored = ImageIO::GetPixelTypeForEncoding({}, linear);
    Matrix values = linear;
    if (ImageIO::IsSharedExponent(stored) && linear.GetTypeSpec() == TypeInfo::Of<uint8_t>(4))
        TAV_TRY(ImageIO::HdrBGREToFloat(linear, values));
    if (values.GetTypeSpec().GetKind() != Kind::F32)
    {
        display = linear;
        return TAV_SUCCESS();
    }

    const uint64_t channels = values.GetNumChannels(), samples = channels * values.GetNumCols();
    Matrix result;
    TAV_TRY(result.SetCapacity(TypeInfo(Kind::U8, static_cast<uint8_t>(channels), 1), values.GetNumRows(),
                               values.GetNumCols()));
    for (uint64_t row = 0; row < values.GetNumRows(); ++row)
    {
        const float* in = values.GetRow<float>(row);
        uint8_t* out = result.GetRow(row);
        // A linear 0.5 becomes 0.735 on the curve and byte 188; as the fourth of four channels it
        // is only scaled, to 128.
        for (uint64_t at = 0; at < samples; ++at)
            out[at] = ToByte(channels == 4 && at % 4 == 3 ? Clamp(in[at]) : LinearToSrgb(in[at]));
    }
    const bool wasPacked = ImageIO::IsSharedExponent(stored);
    // The bytes no longer share an exponent, so a packed tag gives way to the plain one.
    result.GetMetadata().Set(ImageIO::Option::PixelType,
                             wasPacked ? (stored == PixelType::Bgre ? PixelType::Bgr : PixelType::Rgb) : stored);
    display = std::move(result);
    return TAV_SUCCESS();
}

} // namespace Tav::VistrelAdaptorUtils
