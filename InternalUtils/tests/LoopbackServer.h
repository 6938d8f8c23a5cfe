#pragma once

#include <InternalUtils/HttpTembrelClient.h>

#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/ThreadPool.h>

#include <mutex>
#include <vector>

namespace Testing {

/// An HTTP server on a free local port that records what it receives.
class LoopbackServer
{
public:
    struct Request
    {
        std::string line;                 ///< Such as "POST /a HTTP/1.1".
        std::vector<std::string> headers; ///< "name: value", in order, without "Host" and "Connection".
        std::string body;
        uint16_t clientPort;
    };

    using Responder = std::function<void(const Request&, Poco::Net::HTTPServerResponse&)>;

    explicit LoopbackServer(Responder responder);
    ~LoopbackServer();

    Tav::InternalUtils::HttpTembrelClient::Settings ClientSettings() const;
    std::vector<Request> Requests() const;

private:
    class Handler;
    class HandlerFactory;

    const Responder m_responder;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    Poco::ThreadPool m_threads;
    Poco::Net::HTTPServer m_server;
};

/// Sends an answer without a body.
void Answer(Poco::Net::HTTPServerResponse& response, int status);

} // namespace Testing
