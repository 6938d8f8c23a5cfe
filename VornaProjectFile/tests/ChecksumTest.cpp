/*
 * Checks the arithmetic that lets bytes be summed in separate stretches: joining the sums of two
 * neighbours, summing a range of a file in several parts, and choosing how many parts a size
 * deserves. For the sums, the yardstick is ChecksumOf over the same bytes in memory, which is
 * taken as given here.
 */
#include "Checksum.h"

#include <Support/Files.h>
#include <Support/StatusChecks.h>

#include <CoreUtils/Parallel.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <random>

namespace Tav::OpxFile {
namespace {

std::string RandomBytes(size_t size)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// The span borrows from the bytes, which must outlive it. A size beyond the end is cut short, but
// an offset beyond the end throws; an offset equal to the length, as for the pair {70000, 0},
// gives an empty span.
ByteSpan SpanOf(std::string_view bytes, size_t offset = 0, size_t size = std::string_view::npos)
{
    const std::string_view part = bytes.substr(offset, size);
    return {reinterpret_cast<const uint8_t*>(part.data()), part.size()};
}

TEST(Checksum, OfTwoStretchesIsThatOfBothTogether)
{
    const std::string bytes = RandomBytes(70000);
    // Either side may be empty. The second size is passed to CombineChecksums as well, because the
    // two sums alone do not tell how far the first must be shifted.
    for (const auto& [first, second] : {std::pair<size_t, size_t>{0, 0},
                                        {0, 1},
                                        {1, 0},
                                        {1, 1},
                                        {3, 65536},
                                        {65536, 3},
                                        {12345, 54321},
                                        {70000, 0},
                                        {0, 70000}})
        EXPECT_EQ(
            CombineChecksums(ChecksumOf(SpanOf(bytes, 0, first)), ChecksumOf(SpanOf(bytes, first, second)), second),
            ChecksumOf(SpanOf(bytes, 0, first + second)))
            << first << " + " << second;
}

TEST(Checksum, OfAStretchInAnyNumberOfPartsIsThatOfItsBytes)
{
    constexpr size_t Part = 1 << 20; // the least that is shared among threads
    const std::string bytes = RandomBytes(7 * Part + 4321);
    const Testing::TempFolder folder;
    Testing::WriteFile(folder / "bytes", bytes);
    File file;
    ASSERT_OK(file.Open(folder / "bytes"));

    // Whatever the machine's number of threads: so a machine of one or two cores tries three parts and seven.
    for (const size_t parts : {1, 2, 3, 7})
        for (const auto& [offset, size] : {std::pair<size_t, size_t>{0, 0},
                                           {5, 6},
                                           {5, 100},
                                           {0, Part - 1},
                                           {0, Part},
                                           {1, Part + 1},
                                           {3, 2 * Part - 3},
                                           {Part / 2, 5 * Part + 17},
                                           {0, bytes.size()}})
        {
            // With 0 or 6 bytes in seven parts there are fewer bytes than parts, and the sum must
            // still be right.
            uint32_t checksum = 0;
            ASSERT_OK(ChecksumInParts(file, offset, size, parts, checksum));
            EXPECT_EQ(checksum, ChecksumOf(SpanOf(bytes, offset, size)))
                << parts << " parts of " << offset << ", " << size;
        }

    uint32_t checksum = 0;
    // The range starts inside the file but ends two mebibytes beyond it, so a short read must
    // become a failure and not a sum of fewer bytes.
    for (const size_t parts : {1, 3})
        EXPECT_FALSE(ChecksumInParts(file, 2 * Part, bytes.size(), parts, checksum).IsOk())
            << "beyond the end of the file, in " << parts;
    EXPECT_FALSE(ChecksumInParts(file, 0, bytes.size(), 0, checksum).IsOk()) << "in no parts";
}

TEST(Checksum, IsVerifiedInAPartForEachMebibyteUpToTheNumberOfThreads)
{
    constexpr size_t Part = 1 << 20;
    for (const uint64_t size : {uint64_t{0}, uint64_t{Part - 1}, uint64_t{Part}})
        EXPECT_EQ(PartsOf(size), 1u) << size;
    // Sizes are rounded down to whole parts: 7 MiB and 5 bytes give at most seven. For 1 << 40 the
    // division gives 1,048,576, so the thread limit decides.
    for (const uint64_t size : {uint64_t{3 * Part}, uint64_t{7 * Part + 5}, uint64_t{1} << 40})
        EXPECT_EQ(PartsOf(size), std::min<uint64_t>(size / Part, ThreadLimit())) << size;
}

} // namespace
} // namespace Tav::OpxFile
