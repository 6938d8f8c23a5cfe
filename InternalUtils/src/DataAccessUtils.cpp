#include "InternalUtils/DataAccessUtils.h"

#include "InternalUtils/HttpDataAccess.h"

#include <CoreUtils/Logger.h>
#include <CoreUtils/Print.h>

#include <cmath>
#include <thread>
#include <vector>

namespace Tav::InternalUtils {
namespace {

constexpr const char* InvalidArguments = "Invalid data-access-handle(s) and/or chunk-size.";
constexpr std::string_view TypeWithColocatedSources = "qjx";
constexpr double ShareOfOneFile = 0.05;
constexpr int MaxWriteAttempts = 10;

bool AppendChunk(IfcDataAccess& destination, const void* chunk, uint64_t length)
{
    // A partial write may grow the destination, so the offset is taken once for all attempts.
    const uint64_t offset = destination.GetSize();
    for (int attempt = 1; destination.Write(offset, length, chunk) != length; ++attempt)
    {
        Print("Write Failed\n");
        if (attempt == MaxWriteAttempts)
            return false;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return true;
}

Status OpenColocated(IfcDataAccess& owner, const String& name, std::unique_ptr<IfcDataAccess>& out)
{
    const std::string path = TextRef(owner.GetName()).str() + '/' + name.c_str();
    return owner.GetColocatedDataSource(path.c_str(), owner.GetAccessMode(), out);
}

Status CopyWithColocated(IfcDataAccess& source, IfcDataAccess& destination, uint64_t chunkSize,
                         ProgressReporter& progress)
{
    ProgressUpdater updater(progress);
    const auto copyFile = [&](IfcDataAccess& from, IfcDataAccess& to) {
        ProgressReporter share = updater.CreateSubReporter(ShareOfOneFile);
        return CopyData(&from, &to, chunkSize, share);
    };

    TAV_TRY(copyFile(source, destination));
    Array names;
    TAV_TRY(source.ListColocatedDataSources(names));

    // None is copied unless all can be opened.
    for (const String& name : Array::View<String>(names))
    {
        std::unique_ptr<IfcDataAccess> from;
        TAV_TRY(OpenColocated(source, name, from));
        from->Suspend();
    }
    for (const String& name : Array::View<String>(names))
    {
        std::unique_ptr<IfcDataAccess> from, to;
        TAV_TRY(OpenColocated(source, name, from));
        TAV_TRY(OpenColocated(destination, name, to));
        TAV_TRY(copyFile(*from, *to));
        from->Suspend();
        to->Suspend();
    }
    return TAV_SUCCESS_IN("Tav::InternalUtils::CopyData");
}

} // namespace

Status CopyData(const DataAccessHandle& source, const DataAccessHandle& destination, uint64_t chunkSize,
                ProgressReporter& progress, uint64_t sourceOffset, uint64_t length, bool copyColocated)
{
    if (!source.IsValid() || !destination.IsValid() || chunkSize == 0)
        return TAV_FAILURE(InvalidArguments);
    const std::string_view sourceMode = TextRef(source->GetAccessMode()).View();
    const std::string_view destinationMode = TextRef(destination->GetAccessMode()).View();
    if (sourceMode.empty() || destinationMode.empty())
        return TAV_FAILURE("Invalid data-access-handle(s).");
    if (!IsReadMode(sourceMode) || !IsWriteMode(destinationMode))
        return TAV_FAILURE("Incompatible data-access-handles/access-modes.");

    if (copyColocated && TextRef(source->GetType()).View() == TypeWithColocatedSources)
        return CopyWithColocated(*source.Get(), *destination.Get(), chunkSize, progress);
    return CopyData(source.Get(), destination.Get(), chunkSize, progress, sourceOffset, length);
}

Status CopyData(IfcDataAccess* source, IfcDataAccess* destination, uint64_t chunkSize, ProgressReporter& progress,
                uint64_t sourceOffset, uint64_t length)
{
    if (auto* server = dynamic_cast<HttpDataAccess*>(destination); server && source)
    {
        std::string url;
        const Status status = server->Upload(source, chunkSize, progress, url, sourceOffset, length);
        GetLogger()->info(R"(CopyData: {} {} bytes from "{}" to "{}".  ChunkSize={}, offset={}, length={}, url="{}".)",
                          status.IsOk() ? "Successfully copied " : "Failed to copy ", source->GetSize(),
                          TextRef(source->GetName()).View(), server->GetName(), chunkSize, sourceOffset, length, url);
        if (!status.IsOk())
            GetLogger()->error("CopyData: UploadFile() failed. offset={}, length={}, Error = {}.", sourceOffset, length,
                               status.GetMessage());
        return status;
    }

    const Status status = CopyDataInternal(source, destination, chunkSize, progress, sourceOffset, length);
    if (!status.IsOk())
        GetLogger()->error("CopyData: CopyDataInternal() failed. srcOffset={}, length={}, Error = {}.", sourceOffset,
                           length, status.GetMessage());
    return status;
}

Status CopyDataInternal(IfcDataAccess* source, IfcDataAccess* destination, uint64_t chunkSize,
                        ProgressReporter& progress, uint64_t sourceOffset, uint64_t length)
{
    ProgressUpdater updater(progress);
    if (!source || !destination || chunkSize == 0)
        return TAV_FAILURE(InvalidArguments);
    if (length == 0)
        length = source->GetSize();
    const double step = chunkSize < length ? 0.99 / std::ceil(double(length) / double(chunkSize)) : 0;

    std::vector<std::byte> buffer(std::clamp<uint64_t>(length, 1, chunkSize));
    do
    {
        if (updater.IsCancelled())
            return TAV_FAILURE("User cancelled.");
        const uint64_t count = std::min(chunkSize, length);
        if (source->Read(sourceOffset, count, buffer.data()) != count)
            return TAV_FAILURE("Failed to read data.");
        if (!AppendChunk(*destination, buffer.data(), count))
            return TAV_FAILURE("Failed to write data.");
        if (step > 0)
            updater.Advance(step);
        sourceOffset += count;
        length -= count;
    } while (length > 0);
    return TAV_SUCCESS();
}

} // namespace Tav::InternalUtils
