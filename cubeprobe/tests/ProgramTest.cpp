#include "FaceFixture.h"

#include <Support/Process.h>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <sstream>

namespace {

using testing::HasSubstr;

const std::string Banner = "cubeprobe v 0.1.0\n";
const std::string Malformed = " ERR face_invalid\n";
const std::string NotLoaded = " ERR vistrel_could_not_load_3D_data_files\n";
const std::string NoPoint = " ERR vistrel_could_not_find_a_point_at_the_given_location\n";

/// A single pixel, straight ahead.
Testing::PointFile OnePoint(int face, double range)
{
    return {1.0f, face, 1, 16, 8, range, 2 * range, 0, {1}, {128}, {128}};
}

/// What loading a scan of `OnePoint` faces prints on standard output.
std::string LoadingTexts(const std::string& folder)
{
    std::string texts;
    for (int face = 0; face < 6; ++face)
    {
        const std::string path = folder + "Pnt_" + std::to_string(face) + "_8.DAT\n";
        const std::string deltaPlane = "Reading Delta bits\n"
                                       "Uncompressing Delta bits uncompressed_count = 1 compressed_count = 9\n"
                                       "uncompress complted\n";
        texts += "Reading Cube face " + std::to_string(face) + "\nReading header " + path;
        texts += "Reading Range bits " + path + "Reading Range bits\n";
        texts += "Uncompress range Uncompressed = 2 range comprssed = 10\nuncompress complted\n";
        texts += "Reading Delta bits " + path + deltaPlane + deltaPlane;
    }
    return texts;
}

/// One end of a named pipe, closed with the object.
class PipeEnd
{
public:
    PipeEnd(const std::filesystem::path& path, int mode) : m_descriptor(open(path.c_str(), mode | O_CLOEXEC))
    {
        // A write to a program that has ended then fails, rather than ending the tests.
        std::signal(SIGPIPE, SIG_IGN);
    }
    ~PipeEnd()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;

    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};

/// Drives the program through named pipes, as an interactive client does. No wait lasts beyond a deadline, so a
/// reply that does not come fails the test rather than hanging it.
class Client
{
public:
    static constexpr auto Patience = std::chrono::seconds(20);

    /// The command's input and output must be named pipes.
    explicit Client(const Testing::Command& command)
        : m_process(command), m_requests(command.input, O_WRONLY), m_replies(command.output, O_RDONLY)
    {}

    void Send(const std::string& text)
    {
        ASSERT_EQ(write(m_requests.Get(), text.data(), text.size()), std::ssize(text));
    }

    /// The next line without its line feed, or a text in parentheses that tells why there is none.
    std::string Line()
    {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        while (m_pending.find('\n') == m_pending.npos)
        {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd replies = {.fd = m_replies.Get(), .events = POLLIN, .revents = 0};
            if (left.count() <= 0 || poll(&replies, 1, static_cast<int>(left.count())) != 1)
                return "(no line within " + std::to_string(Patience.count()) + " s)";
            char bytes[4096];
            const ssize_t count = read(m_replies.Get(), bytes, sizeof bytes);
            if (count <= 0)
                return "(end of output)";
            m_pending.append(bytes, static_cast<size_t>(count));
        }
        std::string line = m_pending.substr(0, m_pending.find('\n'));
        m_pending.erase(0, line.size() + 1);
        return line;
    }

    /// The next line that is a reply, after the texts of any load.
    std::string Reply()
    {
        for (;;)
            if (std::string line = Line();
                line.starts_with('(') || line.find(" OK ") != line.npos || line.find(" ERR ") != line.npos)
                return line;
    }

    int Wait() { return m_process.Wait(); }

private:
    Testing::Process m_process;
    PipeEnd m_requests;
    PipeEnd m_replies;
    std::string m_pending;
};

class Program : public testing::Test
{
protected:
    Program()
    {
        for (int face = 0; face < 6; ++face)
            WriteFace(face, Testing::EncodePointFile(SmallFace(face)));
    }

    void WriteFace(int face, const std::string& bytes)
    {
        Testing::WriteFile(m_folder / "data/scans/s" / Testing::PointFileName(face, 8), bytes);
    }

    /// Gives the replies, without the banner and the loading texts.
    std::string Ask(const std::string& input)
    {
        Testing::WriteFile(m_command.input, input);
        EXPECT_EQ(Testing::Process(m_command).Wait(), 0) << Errors();

        std::istringstream lines(Output());
        std::string replies;
        for (std::string line; std::getline(lines, line);)
            if (line.find(" OK ") != line.npos || line.find(" ERR ") != line.npos)
                replies += line + '\n';
        return replies;
    }

    std::string Output() const { return Testing::ReadFile(m_command.output); }
    std::string Errors() const { return Testing::ReadFile(m_command.errors); }

    Testing::TempFolder m_folder;
    Testing::Command m_command = {
        {CUBEPROBE_PATH}, m_folder.Path(), m_folder / "in", m_folder / "out", m_folder / "err"};
};

TEST_F(Program, TellsOfTheLoadingBeforeTheReply)
{
    for (int face = 0; face < 6; ++face)
        WriteFace(face, Testing::EncodePointFile(OnePoint(face, 2.5)));
    Ask("first s 4 0 0 8\nsecond s 0 0 0 8\nexit\nthird s 4 0 0 8\n");
    EXPECT_EQ(Output(), Banner + LoadingTexts("./data/scans/s/") + "first OK 0 0 2.5\nsecond OK -2.5 0 -0\n");
    EXPECT_EQ(Errors(), "reader cache size:0\nLoading ./data/scans/s/\n");
}

TEST_F(Program, AnswersEveryLine)
{
    // Pixel (0, 0) of face 4 is at range 1 towards (-0.75, -0.75, 1); pixel (2, 1) at 7 towards (0.25, -0.25, 1).
    const std::string corner = "id OK -0.514496 -0.514496 0.685994\n", inner = "id OK 1.64992 -1.64992 6.59966\n";
    const std::pair<std::string, std::string> cases[] = {
        {"id s 4 0.5 0.25 8", inner},
        {" \tid  s\t+4x .5f 25e-2, 8.9 more items\r", inner},
        {"id s 4 -0 1e-60 8", corner},
        {"id s 4 0 0 8" + std::string(242, ' '), corner},
        {"id s 4 0 0 8" + std::string(243, ' '), Malformed},
        {"id s 4 0 0 8" + std::string(100'000, ' ') + "exit", Malformed},
        {"id missing 6 2 0 8", "id ERR face_invalid\n"},
        {"id s -1 0 0 8", "id ERR face_invalid\n"},
        {"id missing 0 1.5 0 8", "id ERR uv_coordinate_out_of_range\n"},
        {"id s 0 0 -0.01 8", "id ERR uv_coordinate_out_of_range\n"},
        {"id s 0 inf 0 8", "id ERR uv_coordinate_out_of_range\n"},
        {"id missing 0 nan 0 8", "id" + NotLoaded},
        {"id ../scans/s 0 0 0 8", "id" + NotLoaded},
        {"id s 0 nan 0 8", "id" + NoPoint},
        {"id s 0 0 1 8", "id" + NoPoint},
        {"id s 0 0 1.00000001 8", "id" + NoPoint}, // It is 1 as a float.
        {"", Malformed},
        {"exit ", Malformed},
        {"exit\r", Malformed},
        {"id s 4 0 0", Malformed},
        {"id s x 0 0 8", Malformed},
        {"id s 4 - 0 8", Malformed},
        {"id s 4 0 1e39 8", Malformed},
        {"id s 4294967300 0 0 8", Malformed},
        {"id s 4 0 0 99999999999999999999", Malformed},
    };
    std::string input, expected;
    for (const auto& [line, reply] : cases)
    {
        input += line + '\n';
        expected += reply;
    }
    EXPECT_EQ(Ask(input + "id s 4 0 0 8"), expected + corner);
    EXPECT_THAT(Errors(), HasSubstr("\nError: request 'id s 4 0 0' must contain 6 items.\n"));
}

TEST_F(Program, WritesSixSignificantDigits)
{
    const double ranges[] = {123456.7, 1234567, 0.0001, 0.00001234, 100, 1e300};
    std::string input;
    for (int face = 0; face < 6; ++face)
    {
        WriteFace(face, Testing::EncodePointFile(OnePoint(4, ranges[face])));
        input += "id s " + std::to_string(face) + " 0 0 8\n";
    }
    EXPECT_EQ(Ask(input), "id OK 0 0 123457\nid OK 0 0 1.23457e+06\nid OK 0 0 0.0001\nid OK 0 0 1.234e-05\n"
                          "id OK 0 0 100\nid OK 0 0 1e+300\n");
}

TEST_F(Program, EndsAtAReadError)
{
    m_command.input = m_folder.Path();
    EXPECT_EQ(Testing::Process(m_command).Wait(), 0);
    EXPECT_EQ(Output(), Banner);
}

TEST_F(Program, RepliesBeforeItWaitsForTheNextRequest)
{
    ASSERT_EQ(mkfifo(m_command.input.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(m_command.output.c_str(), 0600), 0);
    Client client(m_command);

    ASSERT_EQ(client.Line() + '\n', Banner);
    client.Send("first s 4 0 0 8\n");
    ASSERT_EQ(client.Reply(), "first OK -0.514496 -0.514496 0.685994");
    // The reply to the empty line must not wait for the rest of the next one.
    client.Send("\nsecond s 4 0.5");
    ASSERT_EQ(client.Reply() + '\n', Malformed);
    client.Send(" 0.25 8\n");
    ASSERT_EQ(client.Reply(), "second OK 1.64992 -1.64992 6.59966");
    client.Send("exit\n");
    EXPECT_EQ(client.Line(), "(end of output)");
    EXPECT_EQ(client.Wait(), 0);
}

TEST_F(Program, WritesTheRepliesToWaitingRequestsInBlocks)
{
    // A flush after each reply would cost a system call for each; a batch that is already waiting needs none of them.
    constexpr int Requests = 20'000;
    std::string input;
    for (int request = 0; request < Requests; ++request)
        input += "id s 4 0.5 0.25 8\n";
    Testing::WriteFile(m_command.input, input);
    Testing::Process process(m_command);
    const uint64_t writes = process.WriteCallsOnceEnded();
    ASSERT_EQ(process.Wait(), 0) << Errors();

    const std::string output = Output();
    size_t replies = 0;
    for (size_t at = 0; (at = output.find("id OK 1.64992 -1.64992 6.59966\n", at)) != output.npos; ++at)
        ++replies;
    EXPECT_EQ(replies, Requests);
    // The texts of the load are flushed line by line, a hundred or so.
    EXPECT_LT(writes, Requests / 20);
}

TEST_F(Program, KeepsTheOrderOfBothStreamsInABatch)
{
    for (int face = 0; face < 6; ++face)
        WriteFace(face, Testing::EncodePointFile(OnePoint(face, 2.5)));
    ASSERT_EQ(mkfifo(m_command.input.c_str(), 0600), 0);
    m_command.arguments = {"sh", "-c", R"(exec "$0" 2>&1)", CUBEPROBE_PATH};
    m_command.errors.clear();
    Testing::Process process(m_command);
    {
        // In two pieces, the first of which ends within a line.
        const PipeEnd requests(m_command.input, O_WRONLY);
        const std::string batch = "a s 4 0 0 8\nb s 4\nc missing 0 0 0 8\nd s 0 0 0 8\nexit\ne s 4 0 0 8\n";
        const size_t half = batch.size() / 2;
        ASSERT_EQ(write(requests.Get(), batch.data(), half), std::ssize(batch) / 2);
        ASSERT_EQ(write(requests.Get(), batch.data() + half, batch.size() - half), std::ssize(batch) - half);
    }
    ASSERT_EQ(process.Wait(), 0);
    std::string log = Banner;
    log += "reader cache size:0\nLoading ./data/scans/s/\n" + LoadingTexts("./data/scans/s/") + "a OK 0 0 2.5\n";
    log += "Error: request 'b s 4' must contain 6 items.\n" + Malformed;
    log += "reader cache size:1\nLoading ./data/scans/missing/\nReading Cube face 0\nc" + NotLoaded;
    log += "d OK -2.5 0 -0\n";
    EXPECT_EQ(Output(), log);
}

// GCC tells of the sanitizers in macros, Clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZERS_ALLOCATE
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZERS_ALLOCATE
#endif
#endif

#ifdef SANITIZERS_ALLOCATE
constexpr bool SanitizersAllocate = true;
#else
constexpr bool SanitizersAllocate = false;
#endif

/// The program short of memory, in any build. A sanitizer's allocator, which reserves more address space than any
/// limit would leave, is told to refuse every allocation above a megabyte. Without one, the program gets 32 MiB of
/// address space, several times what it needs to start.
class ProgramShortOfMemory : public Program
{
protected:
    static constexpr size_t AddressSpace = 32 << 20;

    ProgramShortOfMemory()
    {
        if (SanitizersAllocate)
        {
            const std::string options = "SAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=1";
            m_command.arguments = {"env", "A" + options, "T" + options, CUBEPROBE_PATH};
        }
        else
            m_command.arguments = {"prlimit", "--as=" + std::to_string(AddressSpace), CUBEPROBE_PATH};
    }
};

TEST_F(ProgramShortOfMemory, TakesNoMemoryOnTheWordOfAHeader)
{
    std::string bytes = Patched(Testing::EncodePointFile(SmallFace()), FaceSizeAt, 8192);
    for (const FieldOffset size : {RangeUncompressedSizeAt, HorUncompressedSizeAt, VerUncompressedSizeAt})
        bytes = Patched(bytes, size, INT_MAX);
    WriteFace(0, bytes);
    EXPECT_EQ(Ask("id s 0 0.999 0.999 8\n"), "id" + NoPoint);

    WriteFace(0, Patched(bytes, RangeCompressedSizeAt, INT_MAX));
    EXPECT_EQ(Ask("id s 0 0 0 8\n"), "id" + NotLoaded);
}

TEST_F(ProgramShortOfMemory, FailsTheLoadAndGoesOn)
{
    // A face of 8192 x 8192 pixels whose range plane inflates to 64 MiB, more than either limit lets one allocation
    // have. With enough memory, it would load.
    const std::string zeros(64 << 20, '\0');
    std::string plane(compressBound(zeros.size()), '\0');
    uLongf planeSize = plane.size();
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(plane.data()), &planeSize,
                        reinterpret_cast<const Bytef*>(zeros.data()), zeros.size(), Z_BEST_SPEED),
              Z_OK);
    std::string bytes = Patched(Testing::EncodePointFile(SmallFace()), FaceSizeAt, 8192);
    bytes = Patched(bytes, RangeOffsetAt, static_cast<int32_t>(bytes.size()));
    bytes = Patched(bytes, RangeUncompressedSizeAt, static_cast<int32_t>(zeros.size()));
    bytes = Patched(bytes, RangeCompressedSizeAt, static_cast<int32_t>(planeSize));
    WriteFace(0, bytes + plane.substr(0, planeSize));

    EXPECT_EQ(Ask("id s 0 0 0 8\n\n"), "id" + NotLoaded + Malformed);
    EXPECT_THAT(Output(), HasSubstr("uncompress complted\nFailed to uncompress result = -4\n"));
}

} // namespace
