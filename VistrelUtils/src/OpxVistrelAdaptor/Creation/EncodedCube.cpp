#include "OpxVistrelAdaptor/Creation/EncodedCube.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>

#include <utility>

namespace Tav::OpxVistrel {

using VistrelAdaptorUtils::FaceFileToCubeFace;

void EncodedCube::Encode(const PropertyContainer& options, FileFaces faces)
{
    Begin(options, std::move(faces));
    ParallelFor(FaceCount, [&](size_t face) { EncodeFace(face); });
    Finish();
}

void EncodedCube::Begin(const PropertyContainer& options, FileFaces faces)
{
    m_isComplete = !AssembleCubemap(faces).IsEmpty();
    if (!m_isComplete)
        return;
    m_options = options;
    for (size_t face = 0; face < FaceCount; ++face)
        m_pixels[FaceFileToCubeFace[face]] = std::move(faces[face]);
}

void EncodedCube::BeginFaces(const PropertyContainer& options)
{
    m_isComplete = true;
    m_options = options;
}

void EncodedCube::EncodeFace(size_t face, Matrix pixels)
{
    m_pixels[face] = std::move(pixels);
    EncodeFace(face);
}

void EncodedCube::EncodeFace(size_t face)
{
    if (!m_isComplete || m_thrown)
        return;
    try
    {
        const PrintDiversion diversion(m_facePrinted[face]);
        m_faceEncoding[face] = ImageIO::CubemapWriter::EncodeFace(m_options, m_pixels[face], m_faces[face]);
    }
    catch (...)
    {
        m_faceThrown[face] = std::current_exception();
    }
    m_pixels[face] = Matrix();
}

void EncodedCube::Finish()
{
    if (!m_isComplete || m_thrown)
        return;
    // As encoding them in one loop gives: all that they printed, and then the first exception, or else failure.
    for (size_t face = 0; face < FaceCount; ++face)
        m_printed += m_facePrinted[face];
    for (size_t face = 0; face < FaceCount && !m_thrown; ++face)
        m_thrown = m_faceThrown[face];
    for (size_t face = FaceCount; face > 0; --face)
        if (!m_faceEncoding[face - 1].IsOk())
            m_encoding = m_faceEncoding[face - 1];
    m_options = {};
}

void EncodedCube::Fail(std::exception_ptr thrown)
{
    m_isComplete = true;
    m_thrown = std::move(thrown);
    m_pixels = {};
}

Status EncodedCube::Store(const PropertyContainer& metadata, const DataAccessHandle& target) const
{
    // Either fails as writing the faces would have, before it encoded them.
    if (!target.IsValid() || !m_isComplete)
        return ImageIO::CubemapWriter::Write({}, Cubemap(), target);

    Print("%s", m_printed.c_str());
    if (m_thrown)
        std::rethrow_exception(m_thrown);
    TAV_TRY(m_encoding);
    return ImageIO::CubemapWriter::Write(metadata, m_faces, target);
}

} // namespace Tav::OpxVistrel
