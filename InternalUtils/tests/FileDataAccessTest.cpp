#include "Fixtures.h"

#include <CoreUtils/Print.h>

#include <gmock/gmock.h>

#include <thread>

using namespace Tav;
using namespace Tav::InternalUtils;
using Testing::Pattern;

namespace {

std::string ReadText(IfcDataAccess& source, uint64_t offset, uint64_t count)
{
    std::string text(count, '\0');
    text.resize(source.Read(offset, count, text.data()));
    return text;
}

class FileAccess : public Testing::FolderTest
{
protected:
    FileDataAccess file;
    std::unique_ptr<IfcDataAccess> out;
};

TEST_F(FileAccess, DescribesAndReadsAFile)
{
    const auto source = Source("Süd.scan.DAT", "0123456789");
    EXPECT_STREQ(source->GetName(), "Süd.scan");
    EXPECT_STREQ(source->GetType(), "DAT");
    EXPECT_STREQ(source->GetAccessMode(), "rb");
    EXPECT_EQ(source->GetSize(), 10u);
    EXPECT_EQ(ReadText(*source.Get(), ~uint64_t{0}, 5), "");
    EXPECT_EQ(source->Write(0, 1, "x"), 0u);
    EXPECT_EQ(ReadText(*source.Get(), 7, 5), "789");
    EXPECT_OK(source->SetSize(10));
    EXPECT_FAILS_WITH(source->SetSize(0), "Failed to change resource-size");
}

TEST_F(FileAccess, SaysWhyAFileCannotBeOpened)
{
    std::filesystem::create_directory(folder / "folder.png");
    const std::pair<const char*, const char*> cases[] = {
        {"scan", "Could not parse file extension or stem from '%s'"},
        {"scan.", "Could not parse file extension or stem from '%s'"},
        {"missing.png", "Could not open file: '%s', error code 2 (No such file or directory)"},
        {"folder.png", "Could not open file: '%s', error code 21 (Is a directory)"},
        {"\x80.png", "Could not open file: '%s'.\nUnsupported filename/path character-set (Invalid UTF-8)."},
    };
    for (const auto& [name, message] : cases)
    {
        ASSERT_OK(file.Open(PathOf("other.bin"), "wb"));
        const Status status = file.Open(PathOf(name), "rb");
        EXPECT_FAILS_WITH(status, FormatText(message, PathOf(name).c_str()));
        EXPECT_EQ(status.GetFunction(), "Tav::InternalUtils::FileDataAccess::Impl::Open");
        EXPECT_EQ(file.Tell(), -1);
        EXPECT_FALSE(Open(name, "rb").IsValid());
    }
    EXPECT_FAILS_WITH(file.Open(PathOf("a.bin"), nullptr), "");
}

TEST_F(FileAccess, MasksEveryPieceOfALargeWrite)
{
    const std::string bytes = Pattern((3 << 20) + 1);
    ASSERT_OK(file.Open(PathOf("a.bin"), "w+b", 0x15A));
    ASSERT_EQ(file.Write(0, bytes.size(), bytes.data()), bytes.size());
    EXPECT_TRUE(ReadText(file, 0, file.GetSize()) == bytes);

    std::string stored = Contents("a.bin");
    for (char& byte : stored)
        byte ^= 0x5A;
    EXPECT_TRUE(stored == bytes);
}

TEST_F(FileAccess, AWriteThatCannotBeFlushedFailsAndCanBeRepeated)
{
    for (const char* mode : {"r+b", "a+b"})
    {
        Testing::WriteFile(folder / "a.bin", "abc");
        ASSERT_OK(file.Open(PathOf("a.bin"), mode));
        uint64_t written = 0;
        {
            const Testing::FileSizeLimit limit(5);
            written = file.Write(3, 4, "defg");
        }
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(file.GetSize(), 3u);
        EXPECT_EQ(file.Write(3, 4, "defg"), 4u);
        EXPECT_EQ(Contents("a.bin"), "abcdefg") << mode;
    }
}

TEST_F(FileAccess, ResumesAfterSuspensionWithoutTruncating)
{
    for (const char* mode : {"w", "wb", "w+b", "wb+"})
    {
        ASSERT_OK(file.Open(PathOf("a.bin"), mode));
        EXPECT_EQ(file.GetSize(), 0u);
        file.Write(0, 4, "abcd");
        file.Suspend();
        EXPECT_FAILS_WITH(file.Seek64(0, 0), "File not open");
        ASSERT_OK(file.SetSize(5));
        EXPECT_EQ(file.Tell(), 4);
        file.Suspend();
        file.Write(0, 1, "X");
        EXPECT_EQ(Contents("a.bin"), std::string("Xbcd\0", 5)) << mode;
    }

    EXPECT_OK(file.Seek64(uint64_t(-2), 2));
    EXPECT_EQ(file.Tell(), 3);
    EXPECT_FAILS_WITH(file.Seek64(0, 3), "Invalid mode");
    EXPECT_FAILS_WITH(file.Seek64(uint64_t(-9), 1), "Failed to seek to position");

    file.Suspend();
    std::filesystem::remove(folder / "a.bin");
    EXPECT_FAILS_WITH(file.SetSize(1),
                      "Could not open file: '" + PathOf("a.bin") + "'. Error code: 2 (No such file or directory)");
    EXPECT_FAILS_WITH(file.SetSize(1), "Invalid resource.");
}

TEST_F(FileAccess, DeletesAMarkedFileOnClose)
{
    ASSERT_OK(file.Open(PathOf("marked.bin"), "wb", 0, true));
    ASSERT_OK(file.Open(PathOf("resized.bin"), "wb", 0, true));
    ASSERT_OK(file.SetSize(10));
    ASSERT_OK(file.Open(PathOf("emptied.bin"), "wb"));
    file.Write(0, 1, "x");
    ASSERT_OK(file.SetSize(0));
    ASSERT_OK(file.Open(PathOf("resized.bin"), "r+b"));
    ASSERT_OK(file.SetSize(0));
    file.Close();

    EXPECT_FALSE(Exists("marked.bin"));
    EXPECT_FALSE(Exists("emptied.bin"));
    EXPECT_TRUE(Exists("resized.bin"));
}

TEST_F(FileAccess, SubSectionsNestAndStayInsideTheFile)
{
    const std::string bytes = Pattern(100);
    ASSERT_OK(file.Open(PathOf("a.bin"), "wb", 0x33));
    file.Write(0, 100, bytes.data());

    EXPECT_FAILS_WITH(file.GetReadSubSectionHandle(41, 60, out), "Subsection spans outside range of data.");
    EXPECT_FAILS_WITH(file.GetReadSubSectionHandle(~uint64_t{0}, 2, out), "Subsection spans outside range of data.");
    ASSERT_OK(file.GetReadSubSectionHandle(40, 60, out));
    EXPECT_FAILS_WITH(file.GetReadSubSectionHandle(0, 1, out), "Subsection data access pointer should be 'null'.");
    EXPECT_EQ(out->GetSize(), 60u);
    EXPECT_EQ(ReadText(*out, uint64_t(-40), 10), "");

    std::unique_ptr<IfcDataAccess> inner;
    ASSERT_OK(out->GetReadSubSectionHandle(5, 2, inner));
    EXPECT_EQ(ReadText(*inner, 1, 10), bytes.substr(46, 10));

    ASSERT_OK(static_cast<FileDataAccess&>(*inner).Open(PathOf("a.bin"), "rb", 0x33));
    EXPECT_EQ(ReadText(*inner, 0, 100), bytes);
}

TEST_F(FileAccess, CreatesAndListsColocatedSources)
{
    ASSERT_OK(file.Open(PathOf("scan.qjx"), "Emulate"));
    EXPECT_STREQ(file.GetAccessMode(), "rb");
    EXPECT_FALSE(Exists("scan.qjx"));
    Array names;
    EXPECT_FAILS_WITH(file.ListColocatedDataSources(names), "Invalid colocation directory.");

    for (const char* name : {"scan/sub/c.bin", "/scan/a.bin", "scan/b..bin"})
    {
        out.reset();
        EXPECT_OK(file.GetColocatedDataSource(name, "wb", out));
    }
    EXPECT_TRUE(Exists("scan/sub/c.bin"));
    ASSERT_OK(file.ListColocatedDataSources(names));
    const auto listed = names.Span<String>();
    EXPECT_THAT(std::vector(listed.begin(), listed.end()), testing::UnorderedElementsAre("a.bin", "b..bin"));

    EXPECT_FAILS_WITH(file.GetColocatedDataSource("scan/a.bin", "rb", out),
                      "Colocated data access pointer should be 'null'.");
    out.reset();
    EXPECT_FAILS_WITH(file.GetColocatedDataSource("scan/a.bin/d.bin/e.bin", "wb", out),
                      "Unable to create directory \"" + PathOf("scan/a.bin/d.bin") + "\", error=generic:20");
}

TEST_F(FileAccess, AColocatedNameCannotLeaveTheFolder)
{
    const auto source = Source("inner/scan.qjx", "");
    for (const char* name :
         {"../evil.bin", "scan/../../evil.bin", "/../evil.bin", "", static_cast<const char*>(nullptr)})
        EXPECT_FAILS_WITH(source->GetColocatedDataSource(name, "wb", out), "Invalid parameters supplied.");
    EXPECT_FALSE(Exists("evil.bin"));
}

TEST_F(FileAccess, ThreadsReadOneSourceAtOnce)
{
    const std::string bytes = Pattern(100000);
    const auto source = Source("a.bin", bytes);
    std::vector<std::jthread> readers;
    for (size_t start = 0; start < 4; ++start)
        readers.emplace_back([&, start] {
            for (size_t offset = start; offset < bytes.size(); offset += 97)
            {
                ASSERT_EQ(ReadText(*source.Get(), offset, 50), bytes.substr(offset, 50));
                source->Suspend();
            }
        });
}

} // namespace
