#pragma once

#include "OpxVistrelAdaptor/Creation/SetupFolder.h"

#include <ImageIO/CubemapWriter.h>

#include <exception>

namespace Tav::OpxVistrel {

/// The faces of a cube map, encoded ahead of being stored, and what encoding them printed. Encoding runs on any
/// thread; storing, on the job's, gives what `CubemapWriter::Write` would have given there, lines included.
class EncodedCube
{
public:
    /// Encodes the faces all at once, letting go of each once it is encoded.
    void Encode(const PropertyContainer& options, FileFaces faces);

    /// The same in steps, for a caller that encodes the faces as tasks of its own: each face, in the cube map's
    /// order, on any thread while others encode other faces; and once all of them are, `Finish`. Faces that make no
    /// cube map are not encoded.
    void Begin(const PropertyContainer& options, FileFaces faces);
    void EncodeFace(size_t face);
    void Finish();

    /// For a caller whose tasks each bring a face as soon as it is decoded, in the cube map's order, before the others
    /// are. It finds out only once all are there whether they make a cube map; if not, it gives up what was encoded.
    void BeginFaces(const PropertyContainer& options);
    void EncodeFace(size_t face, Matrix pixels);
    void GiveUp() { *this = EncodedCube(); }

    /// For what was thrown before encoding began, to be thrown again where storing would have encoded.
    void Fail(std::exception_ptr thrown);

    /// `metadata` is the cube map's.
    Status Store(const PropertyContainer& metadata, const DataAccessHandle& target) const;

private:
    static constexpr size_t FaceCount = VistrelAdaptorUtils::FaceCount;

    bool m_isComplete = false;
    PropertyContainer m_options;
    std::array<Matrix, FaceCount> m_pixels;
    std::array<std::string, FaceCount> m_facePrinted;
    std::array<Status, FaceCount> m_faceEncoding;
    std::array<std::exception_ptr, FaceCount> m_faceThrown;

    std::string m_printed;
    std::exception_ptr m_thrown;
    Status m_encoding;
    ImageIO::CubemapWriter::EncodedFaces m_faces;
};

} // namespace Tav::OpxVistrel
