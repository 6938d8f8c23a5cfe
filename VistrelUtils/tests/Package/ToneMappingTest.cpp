#include "OpxVistrelAdaptor/Package/ToneMapping.h"
#include "OpxVistrelAdaptor/Package/SrgbCurve.h"

#include <gmock/gmock.h>

#include <cfloat>
#include <cstring>
#include <random>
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

TEST(ToneMapping, CompressesFourPixelsAtATimeToTheBitsOfOneAtATime)
{
    std::mt19937 random(3);
    std::lognormal_distribution<float> light(0, 3);
    const float unusual[] = {0, -0.0f, -1, NAN, INFINITY, -INFINITY, 1e-40f, FLT_MAX};
    const auto sample = [&] {
        return std::uniform_int_distribution(0, 9)(random) == 0
                   ? unusual[std::uniform_int_distribution<size_t>(0, std::size(unusual) - 1)(random)]
                   : light(random);
    };
    for (int trial = 0; trial < 40; ++trial)
    {
        std::vector<float> panorama(3 * 6 * 97);
        std::generate(panorama.begin(), panorama.end(), sample);
        // Some black pixels, which have no luminance to compress without an offset.
        for (size_t black = 3 * trial; black < panorama.size(); black += 3 * 41)
            std::fill_n(&panorama[black], 3, 0.0f);
        const Vector3d offset = trial % 2 ? Vector3d(0.02, 0.01, 0.013) : Vector3d::Zero();
        const Matrix3d adaptation = Matrix3d::Identity() + 0.1 * Matrix3d::Random();
        const ToneMapper mapper(panorama, offset, adaptation);

        const size_t count = panorama.size() / 3 - trial;
        std::vector<double> plainly(3 * count), fast(3 * count);
        mapper.CompressPlainly(panorama.data(), count, plainly.data());
        mapper.Compress(panorama.data(), count, fast.data());
        ASSERT_EQ(std::memcmp(fast.data(), plainly.data(), fast.size() * sizeof(double)), 0) << trial;
    }
}

} // namespace
} // namespace Tav::Brevo480Vistrel
