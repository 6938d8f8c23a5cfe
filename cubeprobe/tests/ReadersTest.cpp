/*
 * Checks which scans the cache keeps, evicts and refuses. Use sets a clock that the test controls,
 * asks the cache for a scan and returns only what that call logged, so the log shows hits, loads
 * and evictions. The pointer it got stays in m_reader, null if nothing was loaded.
 */
#include "Program/Readers.h"

#include <Scans/SampleScan.h>
#include <Support/CapturedOutput.h>

#include <gmock/gmock.h>

#include <sstream>

namespace {

using testing::HasSubstr;
using testing::Not;

class ScanCache : public testing::Test
{
protected:
    ScanCache()
    {
        for (const char* name : {"a", "b", "c", "d", "e"})
            Testing::WriteSampleScan(m_scans + name, {.faceSize = 1});
    }

    /// Asks for a scan at a given second, and gives what the cache logged.
    std::string Use(const std::string& scan, int64_t second, int n = 1024)
    {
        const Testing::CapturedOutput loadingTexts;
        m_now = second;
        // Clearing the log first makes an empty result mean that this call logged nothing.
        m_log.str("");
        m_reader = m_readers.get(scan, n);
        return m_log.str();
    }

    Testing::TempFolder m_folder;
    std::string m_scans = m_folder / "scans/";
    int64_t m_now = 0;
    std::ostringstream m_log;
    // Members are initialized in the order of declaration, so the folder, the clock and the log
    // must stay above the cache that uses them. The 3 is the size from which a miss looks for a
    // scan to evict.
    Readers m_readers{m_scans, 3, [this] { return m_now; }, m_log};
    const ImpCubeMapReader* m_reader = nullptr;
};

TEST_F(ScanCache, EvictsTheScanUsedLongestAgoAndTheFirstByNameOfEquals)
{
    Use("b", 100);
    Use("a", 100);
    EXPECT_EQ(Use("c", 105), "reader cache size:2\nLoading " + m_scans + "c/\n");
    // Scans a and b are equally old. The search goes by name and replaces its candidate only by an
    // older one, so a is evicted.
    EXPECT_EQ(Use("d", 110), "reader cache size:3\n"
                             "1- Checking Scan a(100) => old candidate \n"
                             "2- Checking Scan b(100) => not a candidate \n"
                             "3- Checking Scan c(105) => not a candidate \n"
                             "Deleting oldest Scan: a... (100)\n"
                             "Loading " +
                                 m_scans + "d/\n");

    // A hit logs nothing but renews the time of b from 100 to 111. That leaves c, at 105, as the
    // oldest for the next miss.
    EXPECT_EQ(Use("b", 111), "");
    EXPECT_THAT(Use("a", 112), HasSubstr("Deleting oldest Scan: c... (105)\n"));
}

TEST_F(ScanCache, GrowsRatherThanEvictWithinOneSecond)
{
    // At d the cache holds three scans, but none is older than the current second, so it grows to
    // four.
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_THAT(Use(name, 100), Not(HasSubstr("old")));
    EXPECT_THAT(Use("e", 101), testing::StartsWith("reader cache size:4\n"));
    // Scan a went when e was loaded. A second eviction would have taken b, and this call would
    // have logged a load.
    EXPECT_EQ(Use("b", 101), "") << "A miss evicts one scan at most.";
}

TEST_F(ScanCache, IgnoresTheFileNumberOfALoadedScanAndRemembersNoFailure)
{
    // The files carry the number 1024, so asking for 512 finds none. The size of 0 logged next
    // shows that the failure took no place in the cache.
    Use("a", 100, 512);
    EXPECT_EQ(m_reader, nullptr);
    EXPECT_THAT(Use("a", 100, 1024), testing::StartsWith("reader cache size:0\n"));
    const ImpCubeMapReader* loaded = m_reader;
    ASSERT_NE(loaded, nullptr);
    // Scans are found by name alone, so the wrong number now gives the loaded scan.
    Use("a", 100, 512);
    EXPECT_EQ(m_reader, loaded);
}

TEST_F(ScanCache, LoadsNothingOutsideTheScanFolders)
{
    using namespace std::string_literals;
    // With scans in these two folders as well, each name below would lead to real files if it were
    // used as a path. As a C string, the last one ends at its NUL and reads as a. A null reader
    // therefore means that the name itself was refused.
    Testing::WriteSampleScan(m_folder.Path(), {.faceSize = 1});
    Testing::WriteSampleScan(m_scans, {.faceSize = 1});
    for (const std::string& name : {""s, "."s, ".."s, "../scans/a"s, "a/"s, "a\0b"s})
    {
        EXPECT_EQ(Use(name, 100), "") << name;
        EXPECT_EQ(m_reader, nullptr) << name;
    }
}

} // namespace
