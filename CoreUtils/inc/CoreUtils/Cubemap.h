#pragma once

#include "CoreUtils/Matrix.h"

#include <array>
#include <mutex>
#include <optional>

namespace Tav {

/// What all six faces of a cube map share: they are square, and of one type and size.
struct CubeFaceShape
{
    TypeInfo type;
    uint64_t size = 0;

    /// Nothing for a face that is empty or not square.
    static std::optional<CubeFaceShape> Of(const Matrix& face);

    bool operator==(const CubeFaceShape&) const = default;
};

/// Whether the faces seen so far, one at a time from any threads, could make a cube map together.
class CubeFaceCheck
{
public:
    /// Sees one more face, and tells whether all seen so far fit.
    bool Fits(const Matrix& face);
    bool AllFit() const;

private:
    mutable std::mutex m_mutex;
    std::optional<CubeFaceShape> m_shape;
    bool m_fits = true;
};

/// A panorama as six square faces of one type and size, which look along +Y, -Y, -X, +X, +Z (up) and -Z.
/// Copies share the pixels and copy the metadata. A face index must lie in 0 to 5.
class Cubemap
{
public:
    static constexpr int FaceCount = 6;

    /// The metadata entry, three f64, that `Clear` and `SetMetadata` always leave in place.
    static constexpr const char* OffsetKey = "CubemapOffset";

    void Clear();
    Status SetFace(const Matrix& face, int index);

    /// Clears the cube map, metadata included, and then stores the faces if they agree.
    Status SetFaces(const Matrix& px, const Matrix& nx, const Matrix& py, const Matrix& ny, const Matrix& pz,
                    const Matrix& nz);

    /// Until all six faces are set, the cube map is empty, its face size is 0 and every face reads as empty.
    bool IsEmpty() const { return !m_complete; }
    uint64_t GetFaceSize() const { return GetFace(0).GetNumRows(); }
    const Matrix& GetFace(int index) const;

    PropertyContainer& GetMetadata() { return m_metadata; }
    const PropertyContainer& GetMetadata() const { return m_metadata; }
    void SetMetadata(PropertyContainer metadata);

    /// The point that a pixel's centre shows, at `depth` along the face's axis.
    static Status ProjectPixel(int face, uint64_t faceSize, uint64_t row, uint64_t col, double depth, double out[3]);

    /// The same for a position (u, v) from 0 to 1 across the face, without checks, for per-pixel code.
    static constexpr std::array<double, 3> ProjectUV(int face, double u, double v, double depth)
    {
        const double a = 2 * depth * (u - 0.5);
        const double b = 2 * depth * (v - 0.5);
        std::array<double, 3> point{};
        for (int axis = 0; axis < 3; ++axis)
        {
            const double* basis = Bases[face][axis];
            point[axis] = basis[0] * a + basis[1] * b + basis[2] * depth;
        }
        return point;
    }

private:
    /// Per face, the matrix that takes (along a row, down a column, outwards) to (x, y, z).
    static constexpr double Bases[FaceCount][3][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // +Y
        {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, // -Y
        {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},  // -X
        {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},  // +X
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // +Z
        {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  // -Z
    };

    std::array<Matrix, FaceCount> m_faces;
    bool m_complete = false;
    PropertyContainer m_metadata;
    std::array<double, 3> m_offset{};
};

} // namespace Tav
