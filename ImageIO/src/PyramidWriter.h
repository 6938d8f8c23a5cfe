#pragma once

#include <CoreUtils/Matrix.h>

namespace Tav::ImageIO::WriterPriv {

/// Both halve the image until a side is one pixel long, and store every size in one container.
Status WriteCVPyramid(const PropertyContainer& options, const Matrix& image, Array& out);
Status WriteJXRPyramid(const PropertyContainer& options, const Matrix& image, Array& out);

} // namespace Tav::ImageIO::WriterPriv
