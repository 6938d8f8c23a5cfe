#pragma once

#include "OpxVistrelAdaptor/Creation/SetupFolder.h"

#include <CoreUtils/StepOutcome.h>
#include <ImageIO/CubemapWriter.h>

#include <functional>

namespace Tav::OpxVistrel {

/// The faces of a cube map, encoded ahead of being stored, and what encoding them printed. Encoding runs on any
/// thread; storing, on the job's, gives what `CubemapWriter::Write` would have given there, lines included.
class EncodedCube
{
public:
    /// Gives the options that every face is encoded with. What it throws is thrown again where storing would have
    /// encoded, and no face is encoded then.
    using FindOptions = std::function<PropertyContainer()>;

    /// Encodes the faces all at once, letting go of each once it is encoded.
    void Encode(const PropertyContainer& options, FileFaces faces);

    /// The same in steps, for a caller that encodes the faces as tasks of its own: each face, in the cube map's
    /// order, on any thread while others encode other faces. Faces that make no cube map are not encoded.
    void Begin(const FindOptions& options, FileFaces faces);
    void EncodeFace(size_t face);

    /// For a caller whose tasks each bring a face, in the cube map's order, once it is decoded and this has begun. It
    /// finds out only once all are there whether they make a cube map; if not, it gives up what was encoded. False
    /// when finding the options threw.
    bool BeginFaces(const FindOptions& options);
    void EncodeFace(size_t face, Matrix pixels);
    void GiveUp() { *this = EncodedCube(); }

    /// Once, with `metadata` the cube map's.
    Status Store(const PropertyContainer& metadata, const DataAccessHandle& target);

private:
    static constexpr size_t FaceCount = VistrelAdaptorUtils::FaceCount;

    bool m_isComplete = false;
    StepOutcome<void> m_finding;
    PropertyContainer m_options;
    std::array<Matrix, FaceCount> m_pixels;
    std::array<StepOutcome<>, FaceCount> m_encoding;
    ImageIO::CubemapWriter::EncodedFaces m_faces;
};

} // namespace Tav::OpxVistrel
