#include "CoreUtils/Cubemap.h"

#include <algorithm>

namespace Tav {

namespace {

constexpr const char* NotSquareMessage = "Row/Column mismatch. Provided face must be a perfect square.";
constexpr const char* MismatchMessage = "Type/dimension mismatch in provided faces.";

} // namespace

std::optional<CubeFaceShape> CubeFaceShape::Of(const Matrix& face)
{
    if (face.IsEmpty() || face.GetNumRows() != face.GetNumCols())
        return std::nullopt;
    return CubeFaceShape{face.GetTypeSpec(), face.GetNumRows()};
}

bool CubeFaceCheck::Fits(const Matrix& face)
{
    const std::optional<CubeFaceShape> shape = CubeFaceShape::Of(face);
    const std::lock_guard lock(m_mutex);
    if (!shape || (m_shape && *m_shape != *shape))
        m_fits = false;
    else
        m_shape = shape;
    return m_fits;
}

bool CubeFaceCheck::AllFit() const
{
    const std::lock_guard lock(m_mutex);
    return m_fits;
}

void Cubemap::Clear()
{
    *this = Cubemap();
    SetMetadata({});
}

Status Cubemap::SetFace(const Matrix& face, int index)
{
    const std::optional<CubeFaceShape> shape = CubeFaceShape::Of(face);
    if (!shape)
        return TAV_FAILURE(NotSquareMessage);
    for (int other = 0; other < FaceCount; ++other)
        if (other != index && !m_faces[other].IsEmpty() && CubeFaceShape::Of(m_faces[other]) != shape)
            return TAV_FAILURE(MismatchMessage);

    m_faces[index] = face;
    m_complete = std::ranges::none_of(m_faces, &Matrix::IsEmpty);
    return TAV_SUCCESS();
}

Status Cubemap::SetFaces(const Matrix& px, const Matrix& nx, const Matrix& py, const Matrix& ny, const Matrix& pz,
                         const Matrix& nz)
{
    // Taken before the clearing, since they may be this cube map's own faces.
    std::array<Matrix, FaceCount> faces{py, ny, nx, px, pz, nz};
    const Matrix& first = faces[3];
    Clear();

    if (first.GetNumRows() != first.GetNumCols())
        return TAV_FAILURE(NotSquareMessage);
    const std::optional<CubeFaceShape> shape = CubeFaceShape::Of(first);
    for (const Matrix& face : faces)
        if (!shape || CubeFaceShape::Of(face) != shape)
            return TAV_FAILURE(MismatchMessage);

    m_faces = std::move(faces);
    m_complete = true;
    return TAV_SUCCESS();
}

const Matrix& Cubemap::GetFace(int index) const
{
    static const Matrix empty;
    return m_complete ? m_faces[index] : empty;
}

void Cubemap::SetMetadata(PropertyContainer metadata)
{
    m_metadata = std::move(metadata);
    if (m_metadata.Get(OffsetKey, m_offset).IsOk())
        return;
    m_metadata.Remove(OffsetKey);
    m_metadata.Set(OffsetKey, m_offset);
}

Status Cubemap::ProjectPixel(int face, uint64_t faceSize, uint64_t row, uint64_t col, double depth, double out[3])
{
    if (row >= faceSize || col >= faceSize)
        return TAV_FAILURE("Pixel outside boundary of the cubemap face.");
    const auto centre = [&](uint64_t pixel) {
        return (static_cast<double>(pixel) + 0.5) / static_cast<double>(faceSize);
    };
    std::ranges::copy(ProjectUV(face, centre(col), centre(row), depth), out);
    return TAV_SUCCESS_IN("Tav::Cubemap::ProjectUV");
}

} // namespace Tav
