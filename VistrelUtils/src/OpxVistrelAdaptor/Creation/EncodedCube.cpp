#include "OpxVistrelAdaptor/Creation/EncodedCube.h"

#include <CoreUtils/Print.h>

#include <utility>

namespace Tav::OpxVistrel {

using VistrelAdaptorUtils::FaceCount;
using VistrelAdaptorUtils::FaceFileToCubeFace;

void EncodedCube::Encode(const PropertyContainer& options, FileFaces faces, const std::function<void()>& begun)
{
    m_isComplete = !AssembleCubemap(faces).IsEmpty();
    if (!m_isComplete)
        return;
    try
    {
        const PrintDiversion diversion(m_printed);
        std::array<Matrix, FaceCount> cubeFaces;
        for (int32_t face = 0; face < FaceCount; ++face)
            cubeFaces[FaceFileToCubeFace[face]] = std::move(faces[face]);
        m_encoding = ImageIO::CubemapWriter::EncodeFaces(options, std::move(cubeFaces), m_faces, begun);
    }
    catch (...)
    {
        m_thrown = std::current_exception();
    }
}

void EncodedCube::Fail(std::exception_ptr thrown)
{
    m_isComplete = true;
    m_thrown = std::move(thrown);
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
