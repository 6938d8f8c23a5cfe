/*
 * Checks the mix of a three-channel infrared image with a greyscale one on a 2 x 2 example, after
 * showing that an empty grey image is reported before an empty infrared one.
 */
#include "OpxVistrelAdaptor/Package/InfraredOverlay.h"

#include <Support/StatusChecks.h>

#include <gmock/gmock.h>

namespace Tav::Brevo480Vistrel {
namespace {

TEST(InfraredOverlay, BlendsEachChannelWithTheGrey)
{
    uint8_t heat[] = {255, 0, 100, 0, 255, 255, 100, 100, 100, 0, 0, 0};
    uint8_t shade[] = {0, 255, 100, 0};
    Matrix infrared, grey, output;
    EXPECT_FAILS_WITH(OverlayDisplayIrImageOnColorImage(infrared, grey, 0.6f, 0.8f, output),
                      "Greyscale Image is empty");
    ASSERT_OK(grey.SetCapacityExternal(TypeInfo::Of<uint8_t>(), 2, 2, 0, shade));
    EXPECT_FAILS_WITH(OverlayDisplayIrImageOnColorImage(infrared, grey, 0.6f, 0.8f, output), "IR Image is empty");
    ASSERT_OK(infrared.SetCapacityExternal(TypeInfo::Of<uint8_t>(3), 2, 2, 0, heat));

    ASSERT_OK(OverlayDisplayIrImageOnColorImage(infrared, grey, 0.6f, 0.8f, output));
    // Row 2 is one past the end, so the range spans both rows of four-channel pixels. The values
    // fit 0.6 * grey + 0.4 * 0.8 * heat, cut to whole numbers: 255 over black gives 81, and 100
    // over 100 gives 92. The fourth channel is 234 throughout.
    EXPECT_THAT(std::vector(output.GetRow(0), output.GetRow(2)),
                testing::ElementsAre(81, 0, 31, 234, 153, 234, 234, 234, 92, 92, 92, 234, 0, 0, 0, 234));
}

} // namespace
} // namespace Tav::Brevo480Vistrel
