#pragma once

#include "OpxVistrelAdaptor/Creation/SetupFolder.h"

#include <ImageIO/CubemapWriter.h>

#include <exception>
#include <functional>

namespace Tav::OpxVistrel {

/// The faces of a cube map, encoded ahead of being stored, and what encoding them printed. Encoding runs on any
/// thread; storing, on the job's, gives what `CubemapWriter::Write` would have given there, lines included.
class EncodedCube
{
public:
    /// Lets go of each face once it is encoded. Faces that make no cube map are not encoded. `begun`, if given, is
    /// called once every face has begun.
    void Encode(const PropertyContainer& options, FileFaces faces, const std::function<void()>& begun = {});

    /// For what was thrown before encoding began, to be thrown again where storing would have encoded.
    void Fail(std::exception_ptr thrown);

    /// `metadata` is the cube map's.
    Status Store(const PropertyContainer& metadata, const DataAccessHandle& target) const;

private:
    bool m_isComplete = false;
    std::string m_printed;
    std::exception_ptr m_thrown;
    Status m_encoding;
    ImageIO::CubemapWriter::EncodedFaces m_faces;
};

} // namespace Tav::OpxVistrel
