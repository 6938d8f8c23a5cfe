/*
 * Checks the tone mapper on a panorama of six one-pixel faces against expected gains and colours,
 * then on random panoramas against itself. ToneMapped takes the ordinary path, while
 * ToneMappedPlainly joins CompressPlainly to the scalar sRGB curve, so one set of expected values
 * covers both. The last test compares the raw doubles of the one-pixel, four-pixel and combined
 * steps before any encoding. A mapper is always built from a panorama first, since its gain comes
 * from there.
 */
#include "OpxVistrelAdaptor/Package/ToneMapping.h"
#include "OpxVistrelAdaptor/Package/SrgbCurve.h"

#include <gmock/gmock.h>

#include <algorithm>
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

/// Whether this processor has what the four-at-a-time steps need, as found here apart from the code under test.
#if defined(__x86_64__)
const bool HasAvx = __builtin_cpu_supports("avx");
#else
// Without AVX the bit-for-bit comparison below skips itself.
const bool HasAvx = false;
#endif

std::vector<float> ToneMapped(std::vector<float> pixels, const Vector3d& offset, const Matrix3d& adaptation)
{
    // The pixels were passed by value, so mapping them in place leaves the caller's Panorama as it
    // was for the next case.
    ToneMapper(pixels, offset, adaptation).ToneMap(pixels);
    return pixels;
}

/// The same one pixel and one value at a time, whatever the processor.
std::vector<float> ToneMappedPlainly(std::vector<float> pixels, const Vector3d& offset, const Matrix3d& adaptation)
{
    std::vector<double> linear(pixels.size());
    // The second argument counts pixels, not floats: 18 samples are 6 pixels. The results stay in
    // double until LinearToSrgbFloat rounds them, once.
    ToneMapper(pixels, offset, adaptation).CompressPlainly(pixels.data(), pixels.size() / 3, linear.data());
    std::transform(linear.begin(), linear.end(), pixels.begin(), LinearToSrgbFloat);
    return pixels;
}

TEST(ToneMapping, EncodesSrgb)
{
    // The curve's values at its knee and half way, and its clamp.
    EXPECT_FLOAT_EQ(LinearToSrgbFloat(0.0031308), 0.040449936f);
    EXPECT_FLOAT_EQ(LinearToSrgbFloat(0.5), 0.7353569830524495f);
    // The clamp must give exactly 0 and 1, so these are compared without the tolerance used above.
    for (const auto& [linear, encoded] : {std::pair{1.0, 1.0f}, {2.0, 1.0f}, {-0.5, 0.0f}, {0.0, 0.0f}})
        EXPECT_EQ(LinearToSrgbFloat(linear), encoded) << linear;
    // Only the product is checked: the two matrices must undo each other.
    EXPECT_TRUE((SrgbToXyzMatrix() * XyzToSrgbMatrix()).isIdentity(1e-6));
}

TEST(ToneMapping, TakesTheGainFromTheUprightFacesOnly)
{
    const ToneMapper mapper(Panorama, Vector3d::Zero(), Matrix3d::Identity());
    EXPECT_FLOAT_EQ(mapper.GetGain(), 2);
    // Index 12 is the fifth pixel, (4, 5, 3). A gain of 2 makes it (8, 10, 6), so nothing is
    // clamped to 1 at this stage.
    EXPECT_TRUE(mapper.ApplyGain(&Panorama[12]).isApprox(Eigen::Vector3f(8, 10, 6)));
    EXPECT_NEAR(mapper.GetAverageLogLuminance(), 0.3820088, 1e-6);

    // An almost black panorama must keep a gain of exactly 1 rather than be brightened.
    const std::vector<float> dark(18, 1e-6f);
    EXPECT_EQ(ToneMapper(dark, Vector3d::Zero(), Matrix3d::Identity()).GetGain(), 1);
}

// The expected colours were worked out separately, by way of each pixel's chromaticity. They hold for the steps of one
// pixel at a time as well as for those that the processor may take four at a time.
TEST(ToneMapping, CompressesTheLuminanceOfAdaptedColours)
{
    // The first case changes no colour before compression, so the black last pixel stays 0 and the
    // negative blue sample is clamped to 0. In the second, the offset lifts both above 0, and the
    // matrix mixes the channels.
    const struct
    {
        Vector3d offset;
        Matrix3d adaptation;
        std::vector<float> expected;
    } cases[] = {
        {Vector3d::Zero(),
         Matrix3d::Identity(),
         {0.304110f, 0.424354f, 0.512581f, 0.649475f, 0.305270f, 0, 0.422521f, 0.422521f, 0.422521f, 0.444278f,
          0.000000f, 0.225210f, 0.981572f, 1, 0.864478f, 0, 0, 0}},
        {{0.02, 0.01, 0.03},
         Matrix3d{{0.9, 0.2, 0}, {0, 1, 0}, {0.1, 0, 1.2}},
         {0.362640f, 0.425495f, 0.578684f, 0.633729f, 0.314584f, 0.153985f, 0.451518f, 0.424106f, 0.499323f, 0.436233f,
          0.085991f, 0.339284f, 1, 1, 0.976199f, 0.135713f, 0.087873f, 0.194188f}},
    };
    for (const auto& [offset, adaptation, expected] : cases)
    {
        EXPECT_THAT(ToneMapped(Panorama, offset, adaptation), Pointwise(FloatNear(1e-5f), expected));
        EXPECT_THAT(ToneMappedPlainly(Panorama, offset, adaptation), Pointwise(FloatNear(1e-5f), expected));
    }
}

TEST(ToneMapping, KeepsNonFiniteSamplesToThemselves)
{
    std::vector<float> spoilt = Panorama;
    // Sample 10 is 0 in Panorama, so the unchanged expectation shows that NaN counts as 0 and
    // disturbs neither its pixel nor the gain.
    spoilt[10] = NAN;
    spoilt[15] = INFINITY;
    spoilt[16] = -INFINITY;
    std::vector<float> expected = ToneMapped(Panorama, Vector3d::Zero(), Matrix3d::Identity());
    // Infinity ends at the clamp, 1. Its neighbour, minus infinity, ends at 0, which the black
    // pixel gave already.
    expected[15] = 1;
    EXPECT_THAT(ToneMapped(spoilt, Vector3d::Zero(), Matrix3d::Identity()), Pointwise(FloatNear(1e-5f), expected));
}

TEST(ToneMapping, CompressesFourPixelsAtATimeToTheBitsOfOneAtATime)
{
    if (!HasAvx)
        GTEST_SKIP() << "This processor has no AVX: only the values worked out apart check the one-pixel steps.";
    std::mt19937 random(3);
    std::lognormal_distribution<float> light(0, 3);
    std::uniform_real_distribution<double> uniform(-1, 1);
    const float unusual[] = {0, -0.0f, -1, NAN, INFINITY, -INFINITY, 1e-40f, FLT_MAX};
    const auto sample = [&] {
        return std::uniform_int_distribution(0, 9)(random) == 0
                   ? unusual[std::uniform_int_distribution<size_t>(0, std::size(unusual) - 1)(random)]
                   : light(random);
    };
    for (int trial = 0; trial < 40; ++trial)
    {
        std::vector<float> panorama(3 * 6 * 97);
        // About one sample in ten is an unusual value, so signed zeros, NaN, infinities, a
        // denormal and the largest float fall among ordinary ones.
        std::generate(panorama.begin(), panorama.end(), sample);
        // Some black pixels, which have no luminance to compress without an offset.
        for (size_t black = 3 * trial; black < panorama.size(); black += 3 * 41)
            std::fill_n(&panorama[black], 3, 0.0f);
        const Vector3d offset = trial % 2 ? Vector3d(0.02, 0.01, 0.013) : Vector3d::Zero();
        Matrix3d adaptation;
        for (double& entry : adaptation.reshaped())
            entry = 0.1 * uniform(random);
        adaptation += Matrix3d::Identity();
        const ToneMapper mapper(panorama, offset, adaptation);

        // Dropping one more pixel per trial varies the remainder: 582 pixels leave 2 after the
        // fours, 581 leave 1, 580 none and 579 leave 3.
        const size_t count = panorama.size() / 3 - trial;
        std::vector<double> plainly(3 * count), inFours(3 * count), together(3 * count);
        mapper.CompressPlainly(panorama.data(), count, plainly.data());
        ASSERT_EQ(mapper.CompressInFours(panorama.data(), count, inFours.data()), count / 4 * 4) << trial;
        mapper.Compress(panorama.data(), count, together.data());
        const size_t inFoursBytes = 3 * (count / 4 * 4) * sizeof(double);
        // Comparing bytes tells 0 from -0 and lets equal NaNs match, which == would not. Only the
        // pixels that the fours took are compared.
        ASSERT_EQ(std::memcmp(inFours.data(), plainly.data(), inFoursBytes), 0) << trial;
        ASSERT_EQ(std::memcmp(together.data(), plainly.data(), together.size() * sizeof(double)), 0) << trial;
    }
}

} // namespace
} // namespace Tav::Brevo480Vistrel
