#pragma once

#include "ImageIO/Options.h"

#include <CoreUtils/Cubemap.h>
#include <CoreUtils/IfcDataAccess.h>

namespace Tav::ImageIO {

/// Stores six faces, encoded in parallel by `Writer`, and the cube map's metadata in one container.
class CubemapWriter
{
public:
    static Status Write(const PropertyContainer& options, const Cubemap& cube, Array& out);

    /// Writes at offset 0, and only once the container is complete. The target is not truncated.
    static Status Write(const PropertyContainer& options, const Cubemap& cube, const DataAccessHandle& target);
};

} // namespace Tav::ImageIO
