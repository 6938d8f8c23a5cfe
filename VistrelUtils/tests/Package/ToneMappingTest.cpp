#include "OpxVistrelAdaptor/Package/ToneMapping.h"
#include "OpxVistrelAdaptor/Package/SrgbCurve.h"

#include <gmock/gmock.h>

#include <utility>

namespace Tav::Brevo480Vistrel {
namespace {

using Eigen::Matrix3d;
using Eigen::Vector3d;
using testing::FloatNear;
using testing::Pointwise;

/// One pixel for each face.
const std::vector<float> Panorama{0.1f, 0.2f, 0.3f,  0.5f, 0.1f, -0.05f, 0.2f, 0.2f, 0.2f,
                                  0.2f, 0,    0.05f, 4,    5,    3,      0,    0,    0};

std::vector<float> ToneMapped(std::vector<float> pixels, const Vector3d& offset, const Matrix3d& adaptation)
{
    ToneMapper(pixels, offset, adaptation).ToneMap(pixels);
    return pixels;
}

TEST(ToneMapping, EncodesSrgb)
{
    // The curve's values at its knee and half way, and its clamp.
    EXPECT_FLOAT_EQ(LinearToSrgbFloat(0.0031308), 0.040449936f);
    EXPECT_FLOAT_EQ(LinearToSrgbFloat(0.5), 0.7353569830524495f);
    for (const auto& [linear, encoded] : {std::pair{1.0, 1.0f}, {2.0, 1.0f}, {-0.5, 0.0f}, {0.0, 0.0f}})
        EXPECT_EQ(LinearToSrgbFloat(linear), encoded) << linear;
    EXPECT_TRUE((SrgbToXyzMatrix() * XyzToSrgbMatrix()).isIdentity(1e-6));
}

TEST(ToneMapping, TakesTheGainFromTheUprightFacesOnly)
{
    const ToneMapper mapper(Panorama, Vector3d::Zero(), Matrix3d::Identity());
    EXPECT_FLOAT_EQ(mapper.GetGain(), 2);
    EXPECT_TRUE(mapper.ApplyGain(&Panorama[12]).isApprox(Eigen::Vector3f(8, 10, 6)));
    EXPECT_NEAR(mapper.GetAverageLogLuminance(), 0.3820088, 1e-6);

    const std::vector<float> dark(18, 1e-6f);
    EXPECT_EQ(ToneMapper(dark, Vector3d::Zero(), Matrix3d::Identity()).GetGain(), 1);
}

// The expected colours were worked out separately, by way of each pixel's chromaticity.
TEST(ToneMapping, CompressesTheLuminanceOfAdaptedColours)
{
    EXPECT_THAT(ToneMapped(Panorama, Vector3d::Zero(), Matrix3d::Identity()),
                Pointwise(FloatNear(1e-5f), std::vector<float>{0.304110f, 0.424354f, 0.512581f, 0.649475f, 0.305270f, 0,
                                                               0.422521f, 0.422521f, 0.422521f, 0.444278f, 0.000000f,
                                                               0.225210f, 0.981572f, 1, 0.864478f, 0, 0, 0}));
    EXPECT_THAT(
        ToneMapped(Panorama, {0.02, 0.01, 0.03}, Matrix3d{{0.9, 0.2, 0}, {0, 1, 0}, {0.1, 0, 1.2}}),
        Pointwise(FloatNear(1e-5f), std::vector<float>{0.362640f, 0.425495f, 0.578684f, 0.633729f, 0.314584f, 0.153985f,
                                                       0.451518f, 0.424106f, 0.499323f, 0.436233f, 0.085991f, 0.339284f,
                                                       1, 1, 0.976199f, 0.135713f, 0.087873f, 0.194188f}));
}

TEST(ToneMapping, KeepsNonFiniteSamplesToThemselves)
{
    std::vector<float> spoilt = Panorama;
    spoilt[10] = NAN;
    spoilt[15] = INFINITY;
    spoilt[16] = -INFINITY;
    std::vector<float> expected = ToneMapped(Panorama, Vector3d::Zero(), Matrix3d::Identity());
    expected[15] = 1;
    EXPECT_THAT(ToneMapped(spoilt, Vector3d::Zero(), Matrix3d::Identity()), Pointwise(FloatNear(1e-5f), expected));
}

} // namespace
} // namespace Tav::Brevo480Vistrel
