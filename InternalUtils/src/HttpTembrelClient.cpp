#include "InternalUtils/HttpTembrelClient.h"

#include <CoreUtils/Logger.h>

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/URI.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

using Poco::Net::HTTPRequest;
using Poco::Net::HTTPResponse;

namespace Tav::InternalUtils {
namespace {

constexpr const char* Operation = "Tav::InternalUtils::HttpTembrelClient::Impl::InvokeHttpCommandBlob";
constexpr const char* BinaryType = "application/octet-stream";
constexpr const char* UnknownException = "Unknown exception. Investigate and Fix !!!!";
constexpr int32_t LibraryFailureCode = -100;
constexpr uint64_t DefaultChunkSize = 8192;
constexpr long ConnectAndSendTimeoutSeconds = 300;

/// The header value of a single text or 64-bit integer; other entries have none.
std::optional<std::string> HeaderValue(const PropertyContainer::Iterator& entry)
{
    TypeInfo type;
    if (entry.IsPropertyContainer() || !entry.GetTypeInfo(type).IsOk())
        return std::nullopt;
    if (String text; type == TypeInfo::Of<String>() && entry.Get(text).IsOk())
        return text.str();
    if (int64_t number = 0; type == TypeInfo::Of<int64_t>() && entry.Get(number).IsOk())
        return std::to_string(number);
    if (uint64_t number = 0; type == TypeInfo::Of<uint64_t>() && entry.Get(number).IsOk())
        return std::to_string(static_cast<int64_t>(number));
    return std::nullopt;
}

/// A line break would end the line it stands in, and what follows it would pass for another header.
bool HasLineBreak(const HTTPRequest& request)
{
    const auto breaks = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    return breaks(request.getMethod()) || std::any_of(request.begin(), request.end(), [&](const auto& header) {
               return breaks(header.first) || breaks(header.second);
           });
}

Status StatusOfAnswer(int httpStatus)
{
    if (httpStatus == HTTPResponse::HTTP_OK)
    {
        GetLogger()->error("InvokeHttpCommandBlob: Finished (success).");
        return TAV_SUCCESS_IN(Operation);
    }
    GetLogger()->info(R"(InvokeHttpCommandBlob: Warning. HTTP status is not "Ok". httpStatus = {})", httpStatus);
    if (httpStatus >= HTTPResponse::HTTP_BAD_REQUEST)
        GetLogger()->info("InvokeHttpCommandBlob: Post Request Failed.");
    // A status line without a number reads as 0, which must not pass for success.
    return Status(httpStatus != 0 ? httpStatus : Status::FailureCode, "", Operation, __FILE__, __LINE__);
}

} // namespace

class HttpTembrelClient::Impl
{
public:
    explicit Impl(Settings settings) : m_settings(std::move(settings)), m_session(m_settings.Host, m_settings.Port)
    {
        const Poco::Timespan patience(ConnectAndSendTimeoutSeconds, 0);
        m_session.setTimeout(patience, patience, Poco::Timespan(m_settings.ReceiveTimeoutSeconds, 0));
        m_session.setKeepAlive(true);
    }

    Status InvokeHttpCommandBlob(const std::string& path, const PropertyContainer& properties,
                                 PropertyContainer& response, const std::string& method, ProgressReporter& progress,
                                 IfcDataAccess* source, const BodyAction& action);

    uint64_t GetFailureCount() const { return m_failureCount; }

private:
    void FillRequest(HTTPRequest& request, const std::string& path, const PropertyContainer& properties,
                     uint64_t bodySize) const;
    std::string Receive(HTTPResponse& answer);
    Status StatusOfException();

    const Settings m_settings;
    Poco::Net::HTTPClientSession m_session;
    std::atomic<uint64_t> m_failureCount = 0;
    std::mutex m_mutex;
};

Status HttpTembrelClient::Impl::InvokeHttpCommandBlob(const std::string& path, const PropertyContainer& properties,
                                                      PropertyContainer& response, const std::string& method,
                                                      ProgressReporter& progress, IfcDataAccess* source,
                                                      const BodyAction& action)
{
    const std::lock_guard lock(m_mutex);
    Status actionStatus;
    try
    {
        HTTPRequest request(method, "", HTTPRequest::HTTP_1_1);
        FillRequest(request, path, properties, source ? source->GetSize() : 0);
        if (HasLineBreak(request))
            return TAV_FAILURE_IN(Operation, "A request header holds a line break.");

        std::ostream& requestBody = m_session.sendRequest(request);
        if (source)
            actionStatus = action(source, requestBody, properties.GetOr(ChunkSizeKey, DefaultChunkSize), progress);
        else
            GetLogger()->info("InvokeHttpCommandBlob: Skipping call to action(): handle is null.");

        if (!actionStatus.IsOk())
        {
            // The server would wait for the rest of the body, and take the next request for it.
            requestBody.flush();
            m_session.socket().shutdownSend();
        }
        HTTPResponse answer;
        const std::string body = Receive(answer);
        if (actionStatus.IsOk())
        {
            for (const auto& [name, value] : answer)
                response.Set(name, value);
            response.Set("Body", body);
            return StatusOfAnswer(answer.getStatus());
        }
        m_session.reset();
    }
    catch (...)
    {
        // After a failed action the exception is only a consequence.
        if (const Status status = StatusOfException(); actionStatus.IsOk())
            return status;
    }
    GetLogger()->info(R"(InvokeHttpCommandBlob: Response error status = "{}".)", actionStatus.GetMessage());
    return actionStatus;
}

void HttpTembrelClient::Impl::FillRequest(HTTPRequest& request, const std::string& path,
                                          const PropertyContainer& properties, uint64_t bodySize) const
{
    Poco::URI target;
    target.setPath(path);
    request.setURI(target.getPathAndQuery());

    request.setContentType(BinaryType);
    request.add("Accept", BinaryType);
    request.setContentLength64(static_cast<Poco::Int64>(bodySize));
    // Added, not set: the server is used to both content types of an upload.
    for (const auto& entry : properties)
        if (const auto value = HeaderValue(entry))
            request.add(entry.GetName(), *value);
    if (!m_settings.Cookie.empty())
    {
        request.add("cookie", m_settings.Cookie);
        request.add("ClientId", m_settings.ClientId);
    }
}

/// Fills in the answer's head and gives its body.
std::string HttpTembrelClient::Impl::Receive(HTTPResponse& answer)
{
    std::istream& in = m_session.receiveResponse(answer);
    // Otherwise the stream swallows a time-out, and the rest of this body would open the next answer.
    in.exceptions(std::ios::badbit);
    const Poco::Int64 length = answer.getContentLength64();
    std::string body;
    ReadResponse(in, std::in_range<int32_t>(length) ? static_cast<int32_t>(length) : -1, body).IgnoreFailure();
    return body;
}

/// Deals with the exception that is being handled.
Status HttpTembrelClient::Impl::StatusOfException()
{
    // Whatever it was, a request may be half sent.
    m_session.reset();
    try
    {
        throw;
    }
    catch (const Poco::Net::ConnectionRefusedException& error)
    {
        GetLogger()->error("InvokeHttpCommandBlob: Connection-refused exception caught. Err = {}.", error.what());
        return TAV_FAILURE_IN(Operation, "");
    }
    catch (const Poco::Net::HTTPException& error)
    {
        GetLogger()->error("InvokeHttpCommandBlob: HTTPException caught. Err = {}.", error.what());
        ++m_failureCount;
        return TAV_FAILURE_IN(Operation, UnknownException);
    }
    catch (const Poco::Exception& error)
    {
        GetLogger()->error("InvokeHttpCommandBlob: Exception caught. Err = {}.", error.what());
        ++m_failureCount;
        return Status(LibraryFailureCode, error.what(), Operation, __FILE__, __LINE__);
    }
    catch (...)
    {
        GetLogger()->error("InvokeHttpCommandBlob: Unknown exception caught.");
        return TAV_FAILURE_IN(Operation, UnknownException);
    }
}

HttpTembrelClient::HttpTembrelClient(Settings settings) : m_impl(std::make_unique<Impl>(std::move(settings))) {}

HttpTembrelClient::~HttpTembrelClient() = default;

Status HttpTembrelClient::InvokeHttpCommand(const std::string& path, const PropertyContainer& request,
                                            PropertyContainer& response, const std::string& method)
{
    ProgressReporter progress;
    return InvokeHttpCommandBlob(path, request, response, method, progress, nullptr, {});
}

Status HttpTembrelClient::InvokeHttpCommandBlob(const std::string& path, const PropertyContainer& request,
                                                PropertyContainer& response, const std::string& method,
                                                ProgressReporter& progress, IfcDataAccess* source, BodyAction action)
{
    return m_impl->InvokeHttpCommandBlob(path, request, response, method, progress, source, action);
}

uint64_t HttpTembrelClient::GetFailureCount() const
{
    return m_impl->GetFailureCount();
}

Status ReadResponse(std::istream& in, int32_t contentLength, std::string& body)
{
    // In pieces, so that memory is spent on bytes that arrive and not on those that were announced.
    const size_t limit = contentLength > 0 ? static_cast<size_t>(contentLength) : body.max_size();
    char piece[8192];
    body.clear();
    while (in && body.size() < limit)
    {
        in.read(piece, static_cast<std::streamsize>(std::min(sizeof piece, limit - body.size())));
        body.append(piece, static_cast<size_t>(in.gcount()));
    }
    return TAV_SUCCESS();
}

} // namespace Tav::InternalUtils
