/*
 * Copies data to an HTTP destination and checks the two requests that an upload takes: a POST that
 * announces it, then a PATCH with the bytes to the address from the answer's Location header. The
 * fixture joins a real file, the upload object and a loopback server, whose answers follow three
 * atomic members that a test may change between copies. The tests then compare the status of the
 * copy with the requests that the server recorded.
 */
#include "Fixtures.h"
#include "LoopbackServer.h"

#include <InternalUtils/DataAccessUtils.h>
#include <InternalUtils/HttpDataAccess.h>
#include <InternalUtils/HttpUtils.h>

#include <Poco/Base64Decoder.h>
#include <Poco/StreamCopier.h>
#include <gmock/gmock.h>

#include <atomic>
#include <sstream>

using namespace Tav;
using namespace Tav::InternalUtils;
using testing::ElementsAre;
using Testing::LoopbackServer;
using testing::StartsWith;

namespace {

std::string DecodeBase64(const std::string& text)
{
    std::istringstream in(text);
    Poco::Base64Decoder decoder(in);
    std::string decoded;
    Poco::StreamCopier::copyToString(decoder, decoded);
    return decoded;
}

class Upload : public Testing::FolderTest
{
protected:
    Upload()
    {
        PropertyContainer publish;
        publish.Set("Site", "North");
        // The handle is what CopyData takes; the plain pointer is kept beside it for calls to
        // GetUrl.
        destination.Attach(upload = new HttpDataAccess(client, "remote", publish));
    }

    void Respond(const LoopbackServer::Request& request, Poco::Net::HTTPServerResponse& response) const
    {
        const bool creation = request.line.starts_with("POST");
        // A null name leaves the header out, which is how a test plays a server that gives no
        // address.
        if (creation && locationHeader)
            response.set(locationHeader.load(), "/api/upload/7");
        Testing::Answer(response, creation ? creationStatus : dataStatus);
    }

    // The test thread writes these while server threads read them, hence the atomics. They stand
    // before the server so that they exist before its first request and outlast its threads.
    std::atomic<int> creationStatus = 201, dataStatus = 204;
    std::atomic<const char*> locationHeader = "Location";
    LoopbackServer server{[this](const auto& request, auto& response) { Respond(request, response); }};
    std::shared_ptr<HttpTembrelClient> client = std::make_shared<HttpTembrelClient>(server.ClientSettings());
    HttpDataAccess* upload;
    DataAccessHandle destination;
    ProgressReporter progress;
    const std::string bytes = Testing::Pattern(300000);
    // Must come after the bytes, which it writes to the file during construction.
    const DataAccessHandle source = Source("scan.dat", bytes);
};

TEST_F(Upload, CreatesTheUploadAndThenSendsAllBytes)
{
    progress.Enable();
    ASSERT_OK(CopyData(source, destination, 4096, progress));
    EXPECT_EQ(upload->GetUrl(), "/api/upload/7");
    EXPECT_EQ(destination->GetSize(), bytes.size());
    EXPECT_TRUE(progress.IsDone());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The first part is "filename scan.dat,filetype".
    const std::string metadata = "Upload-Metadata: ZmlsZW5hbWUgc2Nhbi5kYXQsZmlsZXR5cGU= ,publishdata ";
    EXPECT_EQ(requests[0].line, "POST /api/upload HTTP/1.1");
    ASSERT_THAT(requests[0].headers,
                ElementsAre("Content-Type: application/octet-stream", "Accept: application/octet-stream",
                            "Content-Length: 0", "ChunkSize: 4096", "Tus-Resumable: 1.0.0", "Upload-Length: 300000",
                            StartsWith(metadata)));
    EXPECT_THAT(DecodeBase64(requests[0].headers.back().substr(metadata.size())),
                testing::MatchesRegex(R"(\{\s*"Site"\s*:\s*"North"\s*\}\s*)"));

    // One PATCH carries all 300000 bytes. The block size of 4096 shows up as a header and does not
    // split the upload into more requests.
    EXPECT_EQ(requests[1].line, "PATCH /api/upload/7 HTTP/1.1");
    EXPECT_THAT(requests[1].headers,
                ElementsAre("Content-Type: application/octet-stream", "Content-Type: application/offset+octet-stream",
                            "Accept: application/octet-stream", "Content-Length: 300000", "ChunkSize: 4096",
                            "Tus-Resumable: 1.0.0", "Upload-Offset: 0"));
    EXPECT_TRUE(requests[1].body == bytes);
}

TEST_F(Upload, AnEmptySourceThatIsNoFileHasNoName)
{
    // An upload object that has sent nothing serves as a source of size 0 without a file name, so
    // the first part of the metadata is empty. The PATCH follows all the same, with an empty body.
    HttpDataAccess nothing(client, "nothing", {});
    ASSERT_OK(CopyData(&nothing, upload, 0, progress));
    const auto headers = server.Requests().at(0).headers;
    EXPECT_THAT(headers, testing::Contains("Upload-Length: 0"));
    EXPECT_THAT(headers.back(), StartsWith("Upload-Metadata: ,publishdata "));
    EXPECT_EQ(server.Requests().at(1).body, "");
}

TEST_F(Upload, TheResultFollowsTheServersAnswers)
{
    const struct
    {
        int creation;
        const char* location;
        int data;
        int code;
        size_t requests;
    } cases[] = {
        {200, nullptr, 204, -1, 1},     {201, nullptr, 204, -1, 1},   {403, "Location", 204, 403, 1},
        {201, "Location", 409, 409, 2}, {200, "Location", 204, 0, 2}, {201, "location", 200, 0, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        creationStatus = c.creation;
        locationHeader = c.location;
        dataStatus = c.data;
        // The server keeps the requests of earlier rows, so only the difference belongs to this
        // one.
        const size_t before = server.Requests().size();
        EXPECT_EQ(CopyData(source, destination, 65536).GetCode(), c.code);
        EXPECT_EQ(server.Requests().size() - before, c.requests);
        // The address is kept once the creation succeeds, even if the PATCH then fails, as in the
        // row with 409.
        EXPECT_EQ(upload->GetUrl(), c.requests == 2 ? "/api/upload/7" : "");
    }
}

TEST_F(Upload, RefusesAnOffset)
{
    EXPECT_FAILS_WITH(CopyData(source, destination, 4096, progress, 1), "An upload cannot start at an offset.");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Upload, ABodyThatEndsEarlyFailsAndDoesNotSpoilTheNextUpload)
{
    progress.Cancel();
    const Status cancelled = CopyData(source, destination, 4096, progress);
    EXPECT_FAILS_WITH(cancelled, "User canceled");
    EXPECT_EQ(cancelled.GetCode(), -2);

    // The file shrinks behind the open handle. The first block of 4096 bytes is still whole, but
    // the second finds only 904, so a single block reaches the server.
    std::filesystem::resize_file(folder / "scan.dat", 5000);
    EXPECT_FAILS_WITH(CopyData(source, destination, 4096), "Failed to read");
    EXPECT_EQ(server.Requests().back().body, bytes.substr(0, 4096));
    EXPECT_EQ(destination->GetSize(), 0u);

    // The same destination and client are used again: nothing left over from the two broken bodies
    // may reach this request.
    ASSERT_OK(CopyData(Source("next.dat", "next"), destination, 4096));
    EXPECT_EQ(server.Requests().back().body, "next");
}

TEST_F(Upload, ABrokenBodyStreamIsAFailure)
{
    // A stream without a buffer is in a failed state from the start, so the first write cannot
    // succeed.
    std::ostream broken(nullptr);
    EXPECT_FAILS_WITH(HttpUtils::CopyStream(source.Get(), broken, 0, progress), "failed write");
}

} // namespace
