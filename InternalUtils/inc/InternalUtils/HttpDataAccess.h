#pragma once

#include "InternalUtils/HttpTembrelClient.h"

namespace Tav::InternalUtils {

/// A destination on the project server. It is filled in one piece, by `Upload` or `CopyData`, and cannot be read,
/// written or resized. One thread uses it at a time.
class HttpDataAccess : public IfcDataAccess
{
public:
    /// The server stores `publishProperties` with the upload.
    HttpDataAccess(std::shared_ptr<HttpTembrelClient> client, std::string name, PropertyContainer publishProperties);

    /// See `HttpUtils::UploadFile`. `url` receives what `GetUrl` gives afterwards.
    Status Upload(IfcDataAccess* source, uint64_t chunkSize, ProgressReporter& progress, std::string& url,
                  uint64_t offset, uint64_t length);

    /// The location of the upload that was last created.
    const std::string& GetUrl() const { return m_url; }

    /// The size of the last complete upload.
    uint64_t GetSize() override { return m_size; }
    const char* GetName() override { return m_name.c_str(); }
    const char* GetType() override { return m_type.c_str(); }
    const char* GetAccessMode() override { return "wb"; }
    uint64_t Read(uint64_t, uint64_t, void*) override { return 0; }
    uint64_t Write(uint64_t, uint64_t, const void*) override { return 0; }
    Status SetSize(uint64_t size) override;
    void SetType(const char* type) override;
    void Close() override {}

private:
    std::shared_ptr<HttpTembrelClient> m_client;
    std::string m_name;
    std::string m_type;
    PropertyContainer m_publishProperties;
    std::string m_url;
    uint64_t m_size = 0;
};

} // namespace Tav::InternalUtils
