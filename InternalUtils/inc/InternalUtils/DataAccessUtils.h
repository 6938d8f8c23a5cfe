#pragma once

#include <CoreUtils/IfcDataAccess.h>
#include <CoreUtils/ProgressReporter.h>

namespace Tav::InternalUtils {

/// Appends `length` bytes of a readable source (0: as many as it holds) to a writable destination. With
/// `copyColocated`, a source of type "qjx" is copied whole and its co-located sources with it. What was written before
/// a failure stays.
Status CopyData(const DataAccessHandle& source, const DataAccessHandle& destination, uint64_t chunkSize,
                ProgressReporter& progress = ProgressReporter::GetNullReporter(), uint64_t sourceOffset = 0,
                uint64_t length = 0, bool copyColocated = true);

/// Uploads onto an `HttpDataAccess`, and runs `CopyDataInternal` for any other destination.
Status CopyData(IfcDataAccess* source, IfcDataAccess* destination, uint64_t chunkSize, ProgressReporter& progress,
                uint64_t sourceOffset = 0, uint64_t length = 0);

/// The copy itself, chunk by chunk. A write that fails is tried ten times, a second apart.
Status CopyDataInternal(IfcDataAccess* source, IfcDataAccess* destination, uint64_t chunkSize,
                        ProgressReporter& progress, uint64_t sourceOffset = 0, uint64_t length = 0);

} // namespace Tav::InternalUtils
