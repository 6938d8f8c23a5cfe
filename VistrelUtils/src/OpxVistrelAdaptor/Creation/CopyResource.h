#pragma once

#include <InternalUtils/DataAccessUtils.h>

namespace Tav::OpxVistrel {

/// Copies one file into a resource of the project. The files that a ".qjx" has beside it stay out: a resource has no
/// place for them, and they would be read without the checks of `InputFolder`.
inline Status CopyResource(const DataAccessHandle& file, const DataAccessHandle& resource)
{
    constexpr uint64_t ChunkSize = 65536;
    return InternalUtils::CopyData(file, resource, ChunkSize, ProgressReporter::GetNullReporter(), 0, 0, false);
}

} // namespace Tav::OpxVistrel
