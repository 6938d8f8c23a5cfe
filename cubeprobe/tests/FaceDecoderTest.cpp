#include "FaceFixture.h"
#include "PointChecks.h"

#include <cubeprobe/PixelAngles.h>

#include <climits>
#include <random>

namespace {

using FaceDecoder = FaceFixture;
using testing::DoubleEq;
using testing::ElementsAre;

TEST(Bits, AreReadFromTheMostSignificantEnd)
{
    const unsigned char bytes[] = {0x03, 0xC0, 0x00, 0x00, 0x21};
    EXPECT_EQ(GetBits(bytes, 6, 4), 15u);
    EXPECT_EQ(GetBits(bytes, 7, 32), 0xE0000010u);
    EXPECT_EQ(GetBits(bytes, 40, 0), 0u);
    unsigned out = 0;
    GetBits(bytes, 5, out, 6);
    EXPECT_EQ(out, 0b011110u);
    EXPECT_TRUE(GetBit(bytes, 39));
    EXPECT_FALSE(GetBit(bytes, 38));
    EXPECT_TRUE(HasBit(bytes, 10, 25));
    EXPECT_FALSE(HasBit(bytes, 10, 24));
    EXPECT_FALSE(HasBit(bytes, 6, 0));
}

TEST(PixelAngles, AreSymmetricAboutTheViewingAxis)
{
    std::vector<double> table(4);
    CreatePixelCenterAngleTable(table.data(), 4);
    EXPECT_THAT(table, ElementsAre(DoubleEq(std::atan(-0.75)), DoubleEq(std::atan(-0.25)), DoubleEq(std::atan(0.25)),
                                   DoubleEq(std::atan(0.75))));

    const double outer = 2 * (std::atan(2 / 3.0) - std::atan(1 / 3.0)), middle = 2 * std::atan(1 / 3.0);
    table.resize(3);
    CreatePixelDeltaAngleTable(table.data(), 3);
    EXPECT_THAT(table, ElementsAre(DoubleEq(outer), DoubleEq(middle), DoubleEq(outer)));
    EXPECT_DOUBLE_EQ(CalcPixelDeltaAngle(0, 3), outer);
}

TEST_F(FaceDecoder, UnpacksCodesOfEveryWidth)
{
    std::mt19937 random;
    for (int bits = 2; bits <= 31; ++bits)
    {
        Testing::PointFile file{.faceSize = 3, .rangeBits = bits, .deltaBits = 33 - bits, .minRange = 1, .maxRange = 2};
        for (int p = 0; p < 9; ++p)
        {
            file.rangeCodes.push_back(random() >> (32 - file.rangeBits));
            file.horCodes.push_back(random() >> (32 - file.deltaBits));
            file.verCodes.push_back(random() >> (32 - file.deltaBits));
        }
        ASSERT_TRUE(Read(file));
        for (int p = 0; p < 9; ++p)
        {
            EXPECT_EQ(m_reader.GetRangeCode(p), file.rangeCodes[p]) << bits;
            EXPECT_EQ(m_reader.GetHorDeltaCode(p), file.horCodes[p]) << bits;
            EXPECT_EQ(m_reader.GetVerDeltaCode(p), file.verCodes[p]) << bits;
        }

        // The lowest and highest codes are the ends of the scale, whatever the width.
        EXPECT_EQ(m_reader.DecodeRange(0), 0);
        EXPECT_EQ(m_reader.DecodeRange(1), 1);
        EXPECT_EQ(m_reader.DecodeRange((1u << bits) - 1), 2);
        EXPECT_DOUBLE_EQ(m_reader.DecodeDelta(1, 1), -std::atan(1 / 3.0));
        EXPECT_DOUBLE_EQ(m_reader.DecodeDelta((1u << file.deltaBits) - 1, 1), std::atan(1 / 3.0));
    }
}

TEST_F(FaceDecoder, GivesTheSamePointInEveryForm)
{
    // Column 3, row 1 has range 8. Its beam is moved to the column's inner edge, at tangent 0.5.
    Testing::PointFile file = SmallFace(2);
    file.horCodes[7] = 1;
    ASSERT_TRUE(Read(file));
    const double depth = 8 / std::sqrt(0.25 + 0.0625 + 1);

    for (const bool toWorld : {false, true})
    {
        const Pnt3Dbl expected =
            toWorld ? Pnt3Dbl{depth, -depth / 2, depth / 4} : Pnt3Dbl{depth / 2, -depth / 4, depth};
        const auto check = [&](auto across, auto down) {
            Pnt3Dbl record, separate;
            double array[3] = {};
            EXPECT_TRUE(m_reader.GetPoint(across, down, record, toWorld));
            EXPECT_TRUE(m_reader.GetPoint(across, down, array, toWorld));
            EXPECT_TRUE(m_reader.GetPoint(across, down, separate.x, separate.y, separate.z, toWorld));
            EXPECT_THAT(record, IsNear(expected, 1e-12));
            EXPECT_EQ(separate, record);
            EXPECT_THAT(array, ElementsAre(record.x, record.y, record.z));
        };
        check(3, 1);
        check(0.99, 0.25);
    }
}

TEST_F(FaceDecoder, HasNoPointOutsideTheFace)
{
    ASSERT_TRUE(Read(SmallFace()));
    Pnt3Dbl point = {7, 8, 9};
    const auto check = [&](auto inside, auto outside) {
        EXPECT_FALSE(m_reader.HasPoint(inside, outside) || m_reader.HasPoint(outside, inside)) << outside;
        EXPECT_FALSE(m_reader.GetPoint(inside, outside, point, true)) << outside;
        EXPECT_FALSE(m_reader.GetPoint(outside, inside, point, true)) << outside;
    };
    for (const double outside : {1.0, -0.25, 1e300, -1e300, std::nan("")})
        check(0.5, outside);
    for (const int outside : {-1, 4, INT_MAX, INT_MIN})
        check(1, outside);
    EXPECT_EQ(point, (Pnt3Dbl{7, 8, 9}));

    EXPECT_TRUE(m_reader.HasPoint(-0.1, -0.1));
    m_reader.End();
    EXPECT_FALSE(m_reader.HasPoint(1, 1));
}

TEST_F(FaceDecoder, GivesNoPointForARangeThatIsNotPositiveAndFinite)
{
    for (const double minRange : {0.0, -1.0, HUGE_VAL, std::nan("")})
    {
        Testing::PointFile file = SmallFace();
        file.minRange = minRange;
        ASSERT_TRUE(Read(file));
        Pnt3Dbl point;
        EXPECT_TRUE(m_reader.HasPoint(0, 0));
        EXPECT_FALSE(m_reader.GetPoint(0, 0, point, true)) << minRange;
    }
}

TEST_F(FaceDecoder, AppendsLocalPointsRowByRowWhateverCountTheHeaderClaims)
{
    Testing::PointFile file = SmallFace();
    file.rangeCodes = {0, 0, 0, 3, 0, 0, 0, 0, 0, 5};
    const auto at = [](double range, double a, double b) {
        const double depth = range / std::hypot(a, b, 1.0);
        return IsNear(Pnt3Dbl{a * depth, b * depth, depth}, 1e-12);
    };
    for (const int claimed : {2, -1, INT_MAX})
    {
        ASSERT_TRUE(Read(Patched(Testing::EncodePointFile(file), PointCountAt, claimed)));
        std::vector<Pnt3Dbl> points = {{7, 8, 9}};
        m_reader.GetLocalPoints(points);
        EXPECT_THAT(points, ElementsAre(Pnt3Dbl{7, 8, 9}, at(3, 0.75, -0.75), at(5, -0.25, 0.25)));
        EXPECT_LT(points.capacity(), 20u);
    }
}

TEST_F(FaceDecoder, StatesItsPrecision)
{
    ASSERT_TRUE(Read(SmallFace()));
    EXPECT_NEAR(m_reader.GetPrecision(), 0.569577, 1e-6); // 0.192897 across each way and 0.5 along.
}

} // namespace
