/*
 * Runs the HTTP client against a real server on the loopback interface and checks both ends: the
 * request that the server recorded and the values that the client put into the response container.
 * Respond picks the answer from the request line, so a test chooses a status, a chunked body or a
 * plain body of 20000 bytes by its path alone. The test of a stalled answer brings its own server,
 * because it must hold a body back half-way.
 */
#include "LoopbackServer.h"

#include <Support/StatusChecks.h>

#include <gmock/gmock.h>

#include <latch>

using namespace Tav;
using namespace Tav::InternalUtils;
using testing::ElementsAre;
using Testing::LoopbackServer;

namespace {

constexpr const char* ChunkedBody = " two\n words ";

/// The path says how to answer.
void Respond(const LoopbackServer::Request& request, Poco::Net::HTTPServerResponse& response)
{
    response.add("X-Twice", "first");
    response.add("X-Twice", "last");
    // The prefix has 12 characters, so "GET /status/404 HTTP/1.1" leaves "404 HTTP/1.1", and stoi
    // stops at the space.
    if (request.line.starts_with("GET /status/"))
        Testing::Answer(response, std::stoi(request.line.substr(12)));
    else if (request.line.starts_with("GET /chunked"))
    {
        response.setChunkedTransferEncoding(true);
        response.send() << ChunkedBody;
    }
    else
        response.sendBuffer(std::string(20000, 'b').data(), 20000);
}

class HttpClient : public testing::Test
{
protected:
    LoopbackServer server{Respond};
    HttpTembrelClient::Settings settings = server.ClientSettings();
    PropertyContainer request, response;
};

TEST_F(HttpClient, SendsTextsAnd64BitIntegersAsHeaders)
{
    settings.Cookie = "session=1";
    settings.ClientId = "me";
    request.Set("b-text", "words");
    request.Set("a-unsigned", ~uint64_t{0});
    request.Set("c-signed", int64_t{-5});
    // From here on the entries have other types or lie at a nested path. They must not become
    // headers, and the exact list below would show any that did.
    request.Set("double", 1.5);
    request.Set("flag", true);
    request.Set("narrow", int32_t{1});
    request.Set("pair", std::array<uint64_t, 2>{1, 2});
    request.Set("tree/text", "x");

    ASSERT_OK(HttpTembrelClient(settings).InvokeHttpCommand("/a b/%41?ü#", request, response, "POST"));
    const auto received = server.Requests().at(0);
    // The escape %41 is decoded to "A" before the path is encoded anew, while "?" and "#" are
    // escaped and so stay part of the path.
    EXPECT_EQ(received.line, "POST /a%20b/A%3F%C3%BC%23 HTTP/1.1");
    // The entries were set in the order b, a, c but arrive sorted by name. The unsigned value with
    // all 64 bits set is written as signed, hence -1.
    EXPECT_THAT(received.headers, ElementsAre("Content-Type: application/octet-stream",
                                              "Accept: application/octet-stream", "Content-Length: 0", "a-unsigned: -1",
                                              "b-text: words", "c-signed: -5", "cookie: session=1", "ClientId: me"));
    EXPECT_EQ(response.GetOr<std::string>("Body"), std::string(20000, 'b'));
    EXPECT_EQ(response.GetOr<std::string>("X-Twice"), "last");
}

TEST_F(HttpClient, GivesOtherStatusesAsCodesOnOneConnection)
{
    settings.ClientId = "not sent without a cookie";
    HttpTembrelClient client(settings);
    ASSERT_OK(client.InvokeHttpCommand("/chunked", request, response, "GET"));
    EXPECT_EQ(response.GetOr<std::string>("Body"), ChunkedBody);
    for (const int code : {201, 204, 404, 500})
    {
        const Status status = client.InvokeHttpCommand("/status/" + std::to_string(code), request, response, "GET");
        EXPECT_EQ(status.GetCode(), code);
        EXPECT_EQ(status.GetFunction(), "Tav::InternalUtils::HttpTembrelClient::Impl::InvokeHttpCommandBlob");
        // The container is reused, so the body of the call before must be replaced. The fallback
        // "missing" tells an absent entry from an empty one.
        EXPECT_EQ(response.GetOr<std::string>("Body", "missing"), "");
    }
    EXPECT_EQ(server.Requests().back().headers.size(), 3u);
    // An equal client port on the first and last request shows that the connection stayed open
    // through all the statuses.
    EXPECT_EQ(server.Requests().back().clientPort, server.Requests().front().clientPort);
    EXPECT_FALSE(client.InvokeHttpCommand("/status/0", request, response, "GET").IsOk());
}

TEST_F(HttpClient, SendsNothingWhenAHeaderHoldsALineBreak)
{
    constexpr const char* refusal = "A request header holds a line break.";
    const std::pair<const char*, const char*> headers[] = {{"a", "b\r\nEvil: 1"}, {"a", "b\n"}, {"a\rEvil", "1"}};
    for (const auto& [name, value] : headers)
    {
        PropertyContainer hostile;
        hostile.Set(name, value);
        EXPECT_FAILS_WITH(HttpTembrelClient(settings).InvokeHttpCommand("/", hostile, response, "GET"), refusal);
    }
    EXPECT_FAILS_WITH(HttpTembrelClient(settings).InvokeHttpCommand("/", request, response, "GET\n"), refusal);
    settings.Cookie = "a\r\nEvil: 1";
    EXPECT_FAILS_WITH(HttpTembrelClient(settings).InvokeHttpCommand("/", request, response, "GET"), refusal);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClient, ARefusedConnectionIsNotCounted)
{
    // The socket is bound but does not listen: its port stays reserved, and a connection to it is
    // refused.
    Poco::Net::ServerSocket notListening;
    notListening.bind(Poco::Net::SocketAddress("127.0.0.1", 0));
    settings.Port = notListening.address().port();
    HttpTembrelClient client(settings);
    const Status status = client.InvokeHttpCommand("/", request, response, "GET");
    EXPECT_FAILS_WITH(status, "");
    EXPECT_EQ(status.GetCode(), -1);
    EXPECT_EQ(client.GetFailureCount(), 0u);
}

TEST_F(HttpClient, RecoversFromAnAnswerThatStalls)
{
    // Declared before the server, so that it outlives the handler that waits on it.
    std::latch gaveUp(1);
    const LoopbackServer slow([&](const LoopbackServer::Request& received, Poco::Net::HTTPServerResponse& answer) {
        // Four bytes are promised and two are flushed, so the client has the headers and half the
        // body when it starts to wait.
        answer.setContentLength(4);
        std::ostream& body = answer.send() << "ab" << std::flush;
        if (received.line.starts_with("GET /stall"))
            gaveUp.wait();
        body << "cd";
    });
    settings = slow.ClientSettings();
    settings.ReceiveTimeoutSeconds = 2;
    HttpTembrelClient client(settings);

    const Status status = client.InvokeHttpCommand("/stall", request, response, "GET");
    // Releases the handler; without this the destructor of the server would wait for its thread
    // forever.
    gaveUp.count_down();
    EXPECT_FAILS_WITH(status, "Timeout");
    EXPECT_EQ(status.GetCode(), -100);
    EXPECT_EQ(client.GetFailureCount(), 1u);
    ASSERT_OK(client.InvokeHttpCommand("/", request, response, "GET"));
    EXPECT_EQ(response.GetOr<std::string>("Body"), "abcd");
}

} // namespace
