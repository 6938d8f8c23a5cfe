/*
 * Mixes a grey picture over an infrared one pixel by pixel, after bringing the grey one to the
 * infrared picture's width, and stores colours already multiplied by their opacity beside that
 * opacity.
 */
#include "InfraredOverlay.h"

#include "OpxVistrelAdaptor/Folder/FaceImages.h"

namespace Tav::Brevo480Vistrel {

Status OverlayDisplayIrImageOnColorImage(const Matrix& infrared, const Matrix& grey, float greyWeight,
                                         float infraredWeight, Matrix& output)
{
    if (grey.IsEmpty())
        return TAV_FAILURE("Greyscale Image is empty");
    if (infrared.IsEmpty())
        return TAV_FAILURE("IR Image is empty");

    const uint64_t size = infrared.GetNumCols();
    Matrix resizedGrey;
    TAV_TRY(VistrelAdaptorUtils::ResizeFaceImage(grey, resizedGrey, static_cast<int32_t>(size)));
    TAV_TRY(output.SetCapacity(TypeInfo::Create<uint8_t>(4), size, size));

    const float uncovered = 1 - greyWeight;
    // With weights of 0.6 for grey and 0.8 for infrared, 0.4 * 0.8 + 0.6 gives 0.92, stored as
    // 234; two white pixels give 234 in each colour too. Weights from 0 to 1 keep both within a
    // byte.
    const auto alpha = static_cast<uint8_t>((uncovered * infraredWeight + greyWeight) * 255);
    for (uint64_t row = 0; row < size; ++row)
    {
        const uint8_t* heat = infrared.GetRow(row);
        const uint8_t* shade = resizedGrey.GetRow(row);
        uint8_t* blend = output.GetRow(row);
        for (uint64_t column = 0; column < size; ++column, ++shade)
        {
            for (int channel = 0; channel < 3; ++channel)
                *blend++ = static_cast<uint8_t>(*heat++ * infraredWeight * uncovered + *shade * greyWeight);
            *blend++ = alpha;
        }
    }
    return TAV_SUCCESS();
}

} // namespace Tav::Brevo480Vistrel
