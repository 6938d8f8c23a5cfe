#pragma once

#include "ImageIO/Options.h"

#include <CoreUtils/Cubemap.h>
#include <CoreUtils/IfcDataAccess.h>

#include <array>

namespace Tav::ImageIO {

/// Stores six faces, encoded in parallel by `Writer`, and the cube map's metadata in one container.
class CubemapWriter
{
public:
    static Status Write(const PropertyContainer& options, const Cubemap& cube, Array& out);

    using EncodedFaces = std::array<Array, Cubemap::FaceCount>;

    /// The two halves of `Write`, for a caller that encodes the faces before it knows the metadata: the faces of a cube
    /// map that is not empty, in its order, encoded as `Write` encodes them, all at once or one by one; and the
    /// container that `Write` makes of them. Each face is let go once it is encoded.
    static Status EncodeFaces(const PropertyContainer& options, std::array<Matrix, Cubemap::FaceCount> faces,
                              EncodedFaces& encoded);
    static Status EncodeFace(const PropertyContainer& options, const Matrix& face, Array& encoded);
    static Status Write(const PropertyContainer& metadata, const EncodedFaces& faces, const DataAccessHandle& target);

    /// Writes at offset 0, and only once the container is complete. The target is not truncated.
    static Status Write(const PropertyContainer& options, const Cubemap& cube, const DataAccessHandle& target);
};

} // namespace Tav::ImageIO
