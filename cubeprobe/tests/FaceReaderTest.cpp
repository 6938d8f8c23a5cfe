/*
 * Checks how one face of a cube map is read from its point file, and which files are refused. Most
 * tests encode a small face or lay out its bytes by hand, patch four-byte fields at given offsets,
 * and pass the result to Read. The reader's state is then in m_reader, and the text printed by
 * that latest read in m_printed. One reader serves all the reads of a test, so data left over from
 * an earlier read would show.
 */
#include "FaceFixture.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <climits>
#include <cmath>

namespace {

using Testing::EncodePointFile;
using testing::EndsWith;
using FaceReader = FaceFixture;
using namespace std::string_literals;

/// A zlib stream of 12 bytes that stores one byte.
std::string StoredByte(char value)
{
    // The stream ends in an Adler-32 checksum, two 16-bit sums with the high byte first. For a
    // single byte both sums are value + 1, so 0x60 ends in 00 61 00 61. The high bytes are fixed
    // at zero, so the value must be below 0xFF.
    const auto sum = static_cast<char>(value + 1);
    // The s suffix keeps the NUL inside the literal, where a plain char pointer would end the
    // text.
    return "\x78\x01\x01\x01\x00\xFE\xFF"s + value + '\0' + sum + '\0' + sum;
}

// Built without the sample writer, so that the two cannot agree on a mistake.
TEST_F(FaceReader, FindsEveryFieldOfBothLayouts)
{
    // Only these fields move between the layouts. The second has them unaligned and puts the
    // vertical fields, at 63, before the horizontal ones, at 75.
    const struct
    {
        int32_t versionBits;
        size_t upDirection, pointCount, range, hor, ver;
    } layouts[] = {{0x3F800000, 80, 40, 44, 56, 68}, {0x3F99999A, 42, 46, 50, 75, 63}};

    for (const auto& at : layouts)
    {
        // The header takes 4 + 252 = 256 bytes, so the three streams start at 256, 268 and 280.
        // Codes are packed from the highest bit down: 0x60 starts with the three bits 011, code 3,
        // while 0x20 and 0x50 start with the four bits 0010 and 0101, codes 2 and 5.
        std::string bytes = "VCCF" + std::string(252, '\0') + StoredByte(0x60) + StoredByte(0x20) + StoredByte(0x50);
        // The values at 28 and 36 are the upper halves of the little-endian doubles 2.0 and 8.0,
        // whose lower halves stay zero. Each plane has three fields in a row: offset, inflated
        // size 1 and compressed size 12.
        const std::pair<size_t, int32_t> fields[] = {{4, at.versionBits},
                                                     {8, 5},
                                                     {12, 1},
                                                     {16, 3},
                                                     {20, 4},
                                                     {28, 0x40000000},
                                                     {36, 0x40200000},
                                                     {at.upDirection, 9},
                                                     {at.pointCount, 1},
                                                     {at.range, 256},
                                                     {at.range + 4, 1},
                                                     {at.range + 8, 12},
                                                     {at.hor, 268},
                                                     {at.hor + 4, 1},
                                                     {at.hor + 8, 12},
                                                     {at.ver, 280},
                                                     {at.ver + 4, 1},
                                                     {at.ver + 8, 12}};
        for (const auto& [offset, value] : fields)
            bytes = Patched(bytes, offset, value);

        ASSERT_TRUE(Read(bytes));
        const CubeFaceHeader& header = m_reader.GetHeader();
        EXPECT_EQ(header.faceId, 5);
        EXPECT_EQ(header.upDirection, 9);
        EXPECT_EQ(header.pointCount, 1);
        EXPECT_EQ(m_reader.GetRange(0), 4); // Code 3, where 1 to 7 stand for 2 to 8.
        EXPECT_EQ(m_reader.GetHorDeltaCode(0), 2u);
        EXPECT_EQ(m_reader.GetVerDeltaCode(0), 5u);
        EXPECT_EQ(m_printed, "Reading header " + m_path + "\nReading Range bits " + m_path + "\nReading Delta bits " +
                                 m_path + "\n");
    }
}

TEST_F(FaceReader, ComparesTheVersionAsADouble)
{
    // As a double, 1.2001f is about 1.20009995, just below 1.2001, and is still accepted. NaN
    // compares false with everything, so a check that only looked for versions too low or too high
    // would let it in.
    const std::pair<float, bool> cases[] = {{1.0f, true},     {1.1f, true},     {1.1001f, true}, {1.2001f, true},
                                            {0.9999f, false}, {1.2002f, false}, {NAN, false}};
    for (const auto& [version, accepted] : cases)
    {
        Testing::PointFile file = SmallFace();
        file.version = version;
        EXPECT_EQ(Read(file), accepted) << version;
        // The refused versions come after accepted ones, so this also shows that a failed read
        // leaves no points of the previous face.
        EXPECT_EQ(m_reader.HasPoint(3, 3), accepted) << version;
    }
}

TEST_F(FaceReader, StopsAtAHeaderThatCannotBeRight)
{
    const std::string good = EncodePointFile(SmallFace());
    // Each fault is patched alone into a good file, so nothing else can cause the refusal. The
    // first one turns the signature VCCF into VCCG.
    const std::pair<size_t, int32_t> faults[] = {
        {0, 0x47434356},          {FaceIdAt, -1},        {FaceIdAt, 6},       {FaceSizeAt, 0},
        {FaceSizeAt, 8193},       {FaceSizeAt, INT_MAX}, {RangeBitsAt, 1},    {RangeBitsAt, 32},
        {DeltaBitsAt, 1},         {DeltaBitsAt, 32},     {RangeOffsetAt, -1}, {HorUncompressedSizeAt, -1},
        {VerCompressedSizeAt, -1}};
    for (const auto& [offset, value] : faults)
    {
        EXPECT_FALSE(Read(Patched(good, offset, value))) << value << " at " << offset;
        // No plane is announced, so the header was refused before any plane was read.
        EXPECT_EQ(m_printed, "Reading header " + m_path + "\n");
    }
}

TEST_F(FaceReader, RefusesAFileCutOffAnywhere)
{
    const std::string good = EncodePointFile(SmallFace());
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(Read(good.substr(0, size))) << size;
    // The last prefix lacks a single byte, and reading it gets as far as the delta planes.
    EXPECT_THAT(m_printed, EndsWith("Reading Delta bits " + m_path + "\n"));
    EXPECT_FALSE(Read(Patched(good, VerOffsetAt, INT_MAX)));
}

TEST_F(FaceReader, SaysNothingWithoutAFile)
{
    Testing::CapturedOutput output;
    EXPECT_FALSE(m_reader.Read(m_path));
    // The name is longer than the 4096 bytes Linux allows for a path, and INT_MIN is the int with
    // the longest decimal text.
    EXPECT_FALSE(m_reader.Read(std::string(5000, 'a') + "/", INT_MIN, INT_MIN));
    EXPECT_FALSE(m_reader.ReadHeader(nullptr));
    EXPECT_FALSE(m_reader.ReadRangeBits(nullptr));
    EXPECT_FALSE(m_reader.ReadDeltaBits(nullptr));
    EXPECT_EQ(output.Take(), "");
}

TEST_F(FaceReader, ReportsPlanesThatZlibRefuses)
{
    const std::string good = EncodePointFile(SmallFace());
    // Offset 260 lies just behind the header, within the compressed data. The damage gives
    // Z_DATA_ERROR, which is -3.
    EXPECT_FALSE(Read(Patched(good, 260, -1)));
    EXPECT_THAT(m_printed, EndsWith("Failed to uncompress result = -3\n"));
    // With 31 bytes declared, the range plane no longer fits, and zlib gives Z_BUF_ERROR, which is
    // -5.
    EXPECT_FALSE(Read(Patched(good, RangeUncompressedSizeAt, 31)));
    EXPECT_THAT(m_printed, EndsWith("Failed to uncompress result = -5\n"));

    // 16 bytes of codes may be followed by one more byte per pixel.
    Testing::PointFile file = SmallFace();
    // The face has 4 x 4 pixels, so 16 + 16 = 32 bytes are the most that load, and 33 are refused.
    file.verCodes.resize(32);
    EXPECT_TRUE(Read(file));
    file.verCodes.resize(33);
    EXPECT_FALSE(Read(file));
    EXPECT_THAT(m_printed, EndsWith("Failed to uncompress result = -5\n"));
}

TEST_F(FaceReader, ReadsTheRestOfAShortPlaneAsZero)
{
    // A full face is loaded first, so that codes left in the reader would show up behind the end
    // of the short plane.
    ASSERT_TRUE(Read(SmallFace()));

    // The range plane has five bytes, which end in the middle of the third 16-bit code.
    Testing::PointFile file = SmallFace();
    file.rangeBits = 8;
    // Written as 8-bit codes, these are the bytes 01 02 03 04 05. Read as 16-bit codes, they give
    // 0x0102, 0x0304 and 0x0500, the last one filled up with a zero byte, and code zero means no
    // point.
    file.rangeCodes = {1, 2, 3, 4, 5};
    file.horCodes = {};
    ASSERT_TRUE(Read(Patched(Patched(EncodePointFile(file), RangeBitsAt, 16), RangeUncompressedSizeAt, 32)));
    EXPECT_EQ(m_reader.GetRangeCode(1), 0x0304u);
    EXPECT_EQ(m_reader.GetRangeCode(2), 0x0500u);
    for (int p = 3; p < 16; ++p)
        EXPECT_FALSE(m_reader.HasPoint(p));
    EXPECT_EQ(m_reader.GetHorDeltaCode(0), 0u);
}

TEST(BitPlane, HasRoomForTheHighestCompression)
{
    const std::vector<Bytef> zeros(8 << 20);
    // Deflate shrinks data by a factor of at most about 1032. The room here is 8388608 / 1000 =
    // 8388 bytes, so compress2 succeeds only if the factor is really close to that limit.
    std::vector<Bytef> stream(zeros.size() / 1000);
    uLongf size = stream.size();
    ASSERT_EQ(compress2(stream.data(), &size, zeros.data(), zeros.size(), Z_BEST_COMPRESSION), Z_OK);

    BitPlane plane;
    // The limit of INT_MAX does not restrict the result, so an inflation that expected less growth
    // from so short a stream would fail here.
    EXPECT_EQ(plane.Inflate({stream.data(), size}, INT_MAX), Z_OK);
    EXPECT_EQ(plane.GetByteCount(), zeros.size());
}

TEST(FaceFileName, FollowsTheKind)
{
    // The index is the kind. Kinds 0 and 4 must leave the buffer as it was.
    const char* const names[] = {"untouched", "a/Img_3_1024.JPG", "a/Pnt_3_1024.DAT", "a/Img_3_1024.PNG", "untouched"};
    for (int kind = 0; kind < 5; ++kind)
    {
        char name[64] = "untouched";
        ImpCubeFaceReader::CreateFileName("a/", kind, 3, 1024, name);
        EXPECT_STREQ(name, names[kind]);
    }
}

} // namespace
