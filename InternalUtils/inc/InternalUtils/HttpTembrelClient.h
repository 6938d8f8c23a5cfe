#pragma once

#include <CoreUtils/IfcDataAccess.h>
#include <CoreUtils/ProgressReporter.h>
#include <CoreUtils/PropertyContainer.h>

#include <functional>
#include <iosfwd>

namespace Tav::InternalUtils {

/// A kept-alive HTTP connection to the project server. It carries one request at a time; other threads queue.
class HttpTembrelClient
{
public:
    struct Settings
    {
        std::string Host;
        uint16_t Port = 80;
        std::string Cookie;
        std::string ClientId; ///< Sent only together with a cookie.
        int32_t ReceiveTimeoutSeconds = 300;
    };

    /// Writes all of the source to the request's body.
    using BodyAction = std::function<Status(IfcDataAccess* source, std::ostream& body, uint64_t chunkSize,
                                            ProgressReporter& progress)>;

    /// The request property that is also the chunk size of the body action.
    static constexpr const char* ChunkSizeKey = "ChunkSize";

    /// Connects with the first request.
    explicit HttpTembrelClient(Settings settings);
    ~HttpTembrelClient();

    /// Sends a request without a body. The texts and 64-bit integers in `request` become headers; `response` receives
    /// the answer's headers and its "Body". Only 200 is success: any other HTTP status, 201 and 204 too, is the code of
    /// the result.
    Status InvokeHttpCommand(const std::string& path, const PropertyContainer& request, PropertyContainer& response,
                             const std::string& method);

    /// The same, with a body of the source's size if there is a source. When the action fails, its status is the
    /// result and `response` is left alone.
    Status InvokeHttpCommandBlob(const std::string& path, const PropertyContainer& request, PropertyContainer& response,
                                 const std::string& method, ProgressReporter& progress, IfcDataAccess* source,
                                 BodyAction action);

    /// How often a network or protocol error has made the client drop its connection.
    uint64_t GetFailureCount() const;

private:
    class Impl;

    std::unique_ptr<Impl> m_impl;
};

/// Reads `contentLength` bytes, or to the end of the stream if that is not positive. Always succeeds.
Status ReadResponse(std::istream& in, int32_t contentLength, std::string& body);

} // namespace Tav::InternalUtils
