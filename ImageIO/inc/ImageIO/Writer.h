#pragma once

#include "ImageIO/Options.h"

#include <CoreUtils/IfcDataAccess.h>

namespace Tav::ImageIO {

/// Encodes an image, or a pyramid of it, followed by its metadata. Any number of writes may run at once.
class Writer
{
public:
    static Status Write(const PropertyContainer& options, const Matrix& image, Array& out);

    /// Writes at offset 0, and only once the encoding has succeeded. The target is not truncated.
    static Status Write(const PropertyContainer& options, const Matrix& image, const DataAccessHandle& target);
};

} // namespace Tav::ImageIO
