#include "LoopbackServer.h"

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/StreamCopier.h>

using namespace Poco::Net;

namespace Testing {

class LoopbackServer::Handler : public HTTPRequestHandler
{
public:
    explicit Handler(LoopbackServer& server) : m_server(server) {}

    void handleRequest(HTTPServerRequest& request, HTTPServerResponse& response) override
    {
        Request received{request.getMethod() + ' ' + request.getURI() + ' ' + request.getVersion()};
        received.clientPort = request.clientAddress().port();
        for (const auto& [name, value] : request)
            if (name != "Host" && name != "Connection")
                received.headers.push_back(name + ": " + value);
        Poco::StreamCopier::copyToString(request.stream(), received.body);
        {
            // The lock ends before the responder runs; one that blocks would otherwise hold up
            // Requests and the other handlers.
            const std::lock_guard lock(m_server.m_mutex);
            m_server.m_requests.push_back(received);
        }
        m_server.m_responder(received, response);
    }

private:
    LoopbackServer& m_server;
};

class LoopbackServer::HandlerFactory : public HTTPRequestHandlerFactory
{
public:
    explicit HandlerFactory(LoopbackServer& server) : m_server(server) {}
    HTTPRequestHandler* createRequestHandler(const HTTPServerRequest&) override { return new Handler(m_server); }

private:
    LoopbackServer& m_server;
};

// Port 0 lets the system pick a free one, which ClientSettings passes on. The server takes
// ownership of the factory and the parameters.
LoopbackServer::LoopbackServer(Responder responder)
    : m_responder(std::move(responder)),
      m_server(new HandlerFactory(*this), m_threads, ServerSocket(SocketAddress("127.0.0.1", 0)), new HTTPServerParams)
{
    m_server.start();
}

LoopbackServer::~LoopbackServer()
{
    // Handlers refer to this object, so their threads must end before its members go.
    m_server.stopAll(true);
    m_threads.joinAll();
}

Tav::InternalUtils::HttpTembrelClient::Settings LoopbackServer::ClientSettings() const
{
    return {.Host = "127.0.0.1", .Port = m_server.port()};
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

void Answer(HTTPServerResponse& response, int status)
{
    response.setStatusAndReason(static_cast<HTTPResponse::HTTPStatus>(status));
    response.sendBuffer("", 0);
}

} // namespace Testing
