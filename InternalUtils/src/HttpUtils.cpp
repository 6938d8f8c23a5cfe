#include "InternalUtils/HttpUtils.h"

#include "InternalUtils/FileDataAccess.h"
#include "InternalUtils/TextUtils.h"

#include <CoreUtils/Logger.h>
#include <CoreUtils/PropertyContainerJson.h>
#include <CoreUtils/Stopwatch.h>

#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

namespace Tav::InternalUtils::HttpUtils {
namespace {

constexpr const char* CreationPath = "/api/upload";
constexpr int32_t HttpCreated = 201;
constexpr int32_t HttpNoContent = 204;
constexpr int32_t CancelledCode = -2;
constexpr uint64_t DefaultBlockSize = 16384;
constexpr uint64_t BlocksPerPause = 50;

PropertyContainer TusRequest(uint64_t chunkSize)
{
    PropertyContainer request;
    request.Set("Tus-Resumable", "1.0.0");
    request.Set(HttpTembrelClient::ChunkSizeKey, chunkSize);
    return request;
}

/// The header's name comes as the server, or a proxy before it, spelt it.
std::string FindLocation(const PropertyContainer& response)
{
    for (const auto& entry : response)
        if (ToLower(entry.GetName()) == "location")
            return response.GetOr<std::string>(entry.GetName());
    return {};
}

} // namespace

Status UploadFile(HttpTembrelClient& client, IfcDataAccess* source, const PropertyContainer& publishProperties,
                  uint64_t chunkSize, std::string& url, ProgressReporter& progress, uint64_t offset, uint64_t)
{
    if (!source)
        return TAV_FAILURE("There is no source to upload.");
    if (offset != 0)
        return TAV_FAILURE("An upload cannot start at an offset.");

    // The protocol would encode each value on its own, but the server is used to one encoded piece.
    std::string metadata;
    if (const auto* file = dynamic_cast<const FileDataAccess*>(source))
    {
        const std::string name = std::filesystem::path(file->GetPath()).filename();
        TAV_TRY(Base64Encode("filename " + name + ",filetype", metadata));
    }

    TAV_TRY(CreateUpload(client, source->GetSize(), chunkSize, metadata, publishProperties, url));
    return UploadChunk(client, url, source, offset, chunkSize, progress);
}

Status CreateUpload(HttpTembrelClient& client, uint64_t uploadLength, uint64_t chunkSize, const std::string& metadata,
                    const PropertyContainer& publishProperties, std::string& location)
{
    std::ostringstream json;
    WritePropertyContainerJson(publishProperties, json, 0, true);
    std::string publishData;
    TAV_TRY(Base64Encode(json.str(), publishData));

    PropertyContainer request = TusRequest(chunkSize), response;
    request.Set("Upload-Length", std::to_string(uploadLength));
    request.Set("Upload-Metadata", metadata + " ,publishdata " + publishData);
    const Status status = client.InvokeHttpCommand(CreationPath, request, response, "POST");
    if (!status.IsOk() && status.GetCode() != HttpCreated)
        return status;

    const std::string created = FindLocation(response);
    if (created.empty())
        return TAV_FAILURE("");
    location = created;
    return TAV_SUCCESS();
}

Status UploadChunk(HttpTembrelClient& client, const std::string& path, IfcDataAccess* source, uint64_t offset,
                   uint64_t chunkSize, ProgressReporter& progress)
{
    PropertyContainer request = TusRequest(chunkSize), response;
    request.Set("Content-Type", "application/offset+octet-stream");
    request.Set("Upload-Offset", std::to_string(offset));
    const Status status = client.InvokeHttpCommandBlob(path, request, response, "PATCH", progress, source, CopyStream);
    return status.GetCode() == HttpNoContent ? TAV_SUCCESS() : status;
}

Status CopyStream(IfcDataAccess* source, std::ostream& body, uint64_t chunkSize, ProgressReporter& progress)
{
    ProgressUpdater updater(progress);
    const uint64_t blockSize = chunkSize != 0 ? chunkSize : DefaultBlockSize;
    const uint64_t size = source->GetSize();
    const uint64_t blockCount = size / blockSize + 1;
    double budget = 0.999;
    const double step = budget / double(blockCount);

    std::vector<char> buffer(std::clamp<uint64_t>(size, 1, blockSize));
    Stopwatch stopwatch;
    stopwatch.Start();
    uint64_t written = 0;
    for (uint64_t block = 0; block < blockCount; ++block)
    {
        if (updater.IsCancelled())
            return TAV_STATUS(CancelledCode, "User canceled");

        const uint64_t length = std::min(blockSize, size - written);
        if (const uint64_t read = source->Read(written, length, buffer.data()); read != length)
        {
            GetLogger()->info("CopyStream: Failed to read. nRead={}, size={}.", read, length);
            return TAV_FAILURE("Failed to read");
        }
        if ((block + 1) % BlocksPerPause == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        if (!body.write(buffer.data(), static_cast<std::streamsize>(length)).flush().good())
        {
            GetLogger()->error("CopyStream: Error - failed to write block {} of {}. Total written = {}. Error = {}. "
                               "EOF={:d}, Fail={:d}, Bad={:d}.",
                               block, blockCount, written, int(body.rdstate()), body.eof(), body.fail(), body.bad());
            return TAV_FAILURE("failed write");
        }
        written += length;

        if (budget > step)
        {
            updater.Advance(step);
            budget -= step;
        }
    }

    const double seconds = stopwatch.Stop();
    GetLogger()->info("CopyStream: Copying {} bytes took {} secs. {} bytes/second.", written, seconds,
                      double(written) / seconds);
    return TAV_SUCCESS();
}

} // namespace Tav::InternalUtils::HttpUtils
