/*
 * Encodes the six faces of a cube map ahead of time and stores them later. Beginning finds the
 * options, EncodeFace then fills a slot per face, and Store gives back what was printed or thrown
 * before it writes. Faces can be encoded at once because each call writes only its own slots and
 * just reads the shared options.
 */
#include "OpxVistrelAdaptor/Creation/EncodedCube.h"

#include <CoreUtils/Parallel.h>

#include <utility>

namespace Tav::OpxVistrel {

using VistrelAdaptorUtils::FaceFileToCubeFace;

void EncodedCube::Encode(const PropertyContainer& options, FileFaces faces)
{
    Begin([&] { return options; }, std::move(faces));
    ParallelFor(FaceCount, [&](size_t face) { EncodeFace(face); });
}

void EncodedCube::Begin(const FindOptions& options, FileFaces faces)
{
    if (!BeginFaces(options))
        return;
    m_isComplete = !AssembleCubemap(faces).IsEmpty();
    if (!m_isComplete)
        return;
    for (size_t face = 0; face < FaceCount; ++face)
        m_pixels[FaceFileToCubeFace[face]] = std::move(faces[face]);
}

bool EncodedCube::BeginFaces(const FindOptions& options)
{
    // Assumed until shown otherwise: Begin corrects it at once, while a caller that brings faces
    // singly has to call GiveUp.
    m_isComplete = true;
    m_finding.Take([&] { m_options = options(); });
    return !m_finding.Failed();
}

void EncodedCube::EncodeFace(size_t face, Matrix pixels)
{
    m_pixels[face] = std::move(pixels);
    EncodeFace(face);
}

void EncodedCube::EncodeFace(size_t face)
{
    if (!m_isComplete || m_finding.Failed())
        return;
    m_encoding[face].Take([&] { return ImageIO::CubemapWriter::EncodeFace(m_options, m_pixels[face], m_faces[face]); });
    m_pixels[face] = Matrix();
}

Status EncodedCube::Store(const PropertyContainer& metadata, const DataAccessHandle& target)
{
    // Either fails as writing the faces would have, before it encoded them.
    if (!target.IsValid() || !m_isComplete)
        return ImageIO::CubemapWriter::Write({}, Cubemap(), target);

    // Comes before the faces' outcomes, since none were encoded if finding the options threw.
    TAV_TRY(m_finding.GiveBack());
    // As encoding them in one loop gives: all that they printed, and then the first failure.
    TAV_TRY(GiveBackAll(m_encoding));
    return ImageIO::CubemapWriter::Write(metadata, m_faces, target);
}

} // namespace Tav::OpxVistrel
