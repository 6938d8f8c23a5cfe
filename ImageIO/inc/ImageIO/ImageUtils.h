#pragma once

#include <CoreUtils/Cubemap.h>
#include <CoreUtils/IfcDataAccess.h>

namespace Tav {

/// Succeeds, and leaves `openCvType` alone, for a type that is invalid.
Status MatrixTypeToOpenCvMatType(const TypeInfo& type, int32_t& openCvType);

} // namespace Tav

namespace Tav::ImageIO {

/// A bilinear resize to `size` x `size`, with a copy of the metadata. Every channel is interpolated on its own, so
/// shared-exponent pixels need `ResizeSharedExponentImage`. The target's storage is kept if it is large enough.
Status ResizeImage(const Matrix& source, uint64_t size, Matrix& target);

/// The same for RGBE or BGRE pixels (u8 x 4), which are interpolated as the linear values they stand for.
Status ResizeSharedExponentImage(const Matrix& source, uint64_t size, Matrix& target);

/// Samples six faces, without metadata, from a 2:1 equirectangular panorama. What the panorama does not cover is zero.
/// The channels of a u8 x 3 panorama are reversed, so that a decoded BGR picture gives RGB faces.
Status PanoToCubemap(const Matrix& panorama, uint64_t faceSize, Cubemap& cube);

/// Fills `cube` if the source is a cube-map container and `image` if not, at full size, and empties the other.
Status OpenAndReadFromDah(const DataAccessHandle& source, Matrix& image, Cubemap& cube, int32_t& levelCount);

} // namespace Tav::ImageIO
