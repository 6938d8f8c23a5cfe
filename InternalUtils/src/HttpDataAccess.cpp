#include "InternalUtils/HttpDataAccess.h"

#include "InternalUtils/HttpUtils.h"

namespace Tav::InternalUtils {

HttpDataAccess::HttpDataAccess(std::shared_ptr<HttpTembrelClient> client, std::string name,
                               PropertyContainer publishProperties)
    : m_client(std::move(client)), m_name(std::move(name)), m_publishProperties(std::move(publishProperties))
{}

Status HttpDataAccess::Upload(IfcDataAccess* source, uint64_t chunkSize, ProgressReporter& progress, std::string& url,
                              uint64_t offset, uint64_t length)
{
    const Status status =
        HttpUtils::UploadFile(*m_client, source, m_publishProperties, chunkSize, m_url, progress, offset, length);
    url = m_url;
    if (status.IsOk())
        m_size = source->GetSize();
    return status;
}

Status HttpDataAccess::SetSize(uint64_t)
{
    return TAV_FAILURE("An upload cannot be resized.");
}

void HttpDataAccess::SetType(const char* type)
{
    if (type)
        m_type = type;
}

} // namespace Tav::InternalUtils
