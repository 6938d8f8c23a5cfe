#pragma once

#include "InternalUtils/HttpTembrelClient.h"

/// Uploads in the tus 1.0.0 protocol: one request creates the upload, and a second carries all its bytes.
namespace Tav::InternalUtils::HttpUtils {

/// Uploads the whole source, so `offset` must be 0 and `length` is not used. `url` receives the upload's location as
/// soon as the server has created it.
Status UploadFile(HttpTembrelClient& client, IfcDataAccess* source, const PropertyContainer& publishProperties,
                  uint64_t chunkSize, std::string& url, ProgressReporter& progress, uint64_t offset, uint64_t length);

Status CreateUpload(HttpTembrelClient& client, uint64_t uploadLength, uint64_t chunkSize, const std::string& metadata,
                    const PropertyContainer& publishProperties, std::string& location);

Status UploadChunk(HttpTembrelClient& client, const std::string& path, IfcDataAccess* source, uint64_t offset,
                   uint64_t chunkSize, ProgressReporter& progress);

/// The body action of an upload. A cancellation has the code -2.
Status CopyStream(IfcDataAccess* source, std::ostream& body, uint64_t chunkSize, ProgressReporter& progress);

} // namespace Tav::InternalUtils::HttpUtils
