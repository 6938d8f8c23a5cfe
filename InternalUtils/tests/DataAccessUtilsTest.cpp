#include "Fixtures.h"

#include <CoreUtils/Print.h>
#include <InternalUtils/DataAccessUtils.h>

#include <gmock/gmock.h>

#include <functional>

using namespace Tav;
using namespace Tav::InternalUtils;
using Testing::Pattern;

namespace {

/// A file that lets a test see, and shorten, each write.
struct WatchedFile : FileDataAccess
{
    uint64_t Write(uint64_t offset, uint64_t count, const void* data) override
    {
        return FileDataAccess::Write(offset, onWrite(count), data);
    }

    std::function<uint64_t(uint64_t)> onWrite;
};

class Copy : public Testing::FolderTest
{
protected:
    ProgressReporter progress;
    const std::string bytes = Pattern(10000);
    const DataAccessHandle source = Source("in.bin", bytes);
};

TEST_F(Copy, GoesChunkByChunkAndReportsProgress)
{
    std::vector<uint64_t> counts;
    std::vector<double> before;
    WatchedFile destination;
    destination.onWrite = [&](uint64_t count) {
        before.push_back(progress.GetProgress());
        return counts.emplace_back(count);
    };
    ASSERT_OK(destination.Open(PathOf("out.bin"), "wb"));
    progress.Enable();

    ASSERT_OK(CopyData(source.Get(), &destination, 4096, progress));
    EXPECT_EQ(Contents("out.bin"), bytes);
    EXPECT_THAT(counts, testing::ElementsAre(4096, 4096, 1808));
    EXPECT_THAT(before, testing::Pointwise(testing::DoubleEq(), {0.0, 0.33, 0.66}));
    EXPECT_TRUE(progress.IsDone());
}

TEST_F(Copy, AppendsTheRangeAskedFor)
{
    ASSERT_OK(CopyData(Source("empty.bin", ""), Open("out.bin", "w+b"), 100));
    ASSERT_OK(CopyData(source, Open("out.bin", "r+b"), 7, progress, 300, 20));
    ASSERT_OK(CopyData(source, Open("out.bin", "a+b"), ~uint64_t{0}));
    ASSERT_OK(CopyData(source, Open("out.bin", "r+b"), 100, progress, 9999, 1));
    EXPECT_EQ(Contents("out.bin"), bytes.substr(300, 20) + bytes + bytes.back());

    EXPECT_FAILS_WITH(CopyData(source, Open("out.bin", "wb"), 100, progress, 1), "Failed to read data.");
}

TEST_F(Copy, WritesNothingWhenRefusedOrCancelled)
{
    const auto destination = Open("out.bin", "wb");
    EXPECT_FAILS_WITH(CopyData({}, destination, 1), "Invalid data-access-handle(s) and/or chunk-size.");
    EXPECT_FAILS_WITH(CopyData(source, destination, 0), "Invalid data-access-handle(s) and/or chunk-size.");
    EXPECT_FAILS_WITH(CopyData(destination, destination, 1), "Incompatible data-access-handles/access-modes.");
    for (const char* mode : {"rb", "ab"})
        EXPECT_FAILS_WITH(CopyData(source, Open("out.bin", mode), 1), "Incompatible data-access-handles/access-modes.");
    progress.Cancel();
    EXPECT_FAILS_WITH(CopyData(source, destination, 1, progress), "User cancelled.");
    source->Close();
    EXPECT_FAILS_WITH(CopyData(source, destination, 1), "Invalid data-access-handle(s).");
    EXPECT_EQ(Contents("out.bin"), "");
}

TEST_F(Copy, ARetryOverwritesThePartialWrite)
{
    WatchedFile destination;
    destination.onWrite = [calls = 0](uint64_t count) mutable { return ++calls == 2 ? count / 2 : count; };
    ASSERT_OK(destination.Open(PathOf("out.bin"), "wb"));
    std::string printed;
    const PrintDiversion diversion(printed);

    ASSERT_OK(CopyData(source.Get(), &destination, 4096, progress));
    EXPECT_EQ(Contents("out.bin"), bytes);
    EXPECT_EQ(printed, "Write Failed\n");
}

TEST_F(Copy, GivesUpOnAFullDiskAfterTenAttempts)
{
    std::filesystem::create_symlink("/dev/full", folder / "full.bin");
    std::string printed;
    const PrintDiversion diversion(printed);

    EXPECT_FAILS_WITH(CopyData(source, Open("full.bin", "wb"), 100), "Failed to write data.");
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 10);
}

TEST_F(Copy, AScanTakesItsColocatedFilesAlong)
{
    const auto scan = Source("scan.qjx", "main");
    EXPECT_FAILS_WITH(CopyData(scan, Open("first.qjx", "wb"), 3), "Invalid colocation directory.");
    EXPECT_EQ(Contents("first.qjx"), "main");

    Testing::WriteFile(folder / "scan/a.png", bytes);
    Testing::WriteFile(folder / "scan/b.png", "b");
    ASSERT_OK(CopyData(scan, Open("alone.qjx", "wb"), 3, progress, 1, 2, false));
    EXPECT_EQ(Contents("alone.qjx"), "ai");
    EXPECT_FALSE(Exists("alone"));

    ASSERT_OK(CopyData(scan, Open("whole.bin", "wb"), 300, progress, 1, 2, true));
    EXPECT_EQ(Contents("whole.bin"), "main");
    EXPECT_EQ(Contents("whole/a.png"), bytes);
    EXPECT_EQ(Contents("whole/b.png"), "b");

    Testing::WriteFile(folder / "scan/no-extension", "");
    EXPECT_FALSE(CopyData(scan, Open("none.qjx", "wb"), 300).IsOk());
    EXPECT_FALSE(Exists("none"));
}

} // namespace
