#pragma once

#include "cubeprobe/CubeMapGeometry.h"
#include "cubeprobe/ImpCubeFaceReader.h"

#include <array>
#include <string>

/// The six faces of one scan. Points come in the scan's world frame, whose origin is the scanner.
/// Any number of threads may call the const members at once. `face` is not checked: it must be 0 to 5.
class ImpCubeMapReader
{
public:
    ImpCubeMapReader() = default;
    explicit ImpCubeMapReader(LoadingTexts texts);

    /// Reads the point files numbered `n` in `folder`, which ends with a separator. Stops at the first that fails.
    bool Read(const std::string& folder, int n);

    /// Reads one face as `Read` does, with the lines that it prints for that face. Different faces may be read on
    /// several threads at once.
    bool ReadFace(const std::string& folder, int face, int n);

    bool GetPoint(int face, double u, double v, Pnt3Dbl& point) const
    {
        return m_faces[face].GetPoint(u, v, point, true);
    }
    bool GetPoint(int face, double u, double v, double* out) const { return m_faces[face].GetPoint(u, v, out, true); }
    bool GetPoint(int face, double u, double v, double& x, double& y, double& z) const
    {
        return m_faces[face].GetPoint(u, v, x, y, z, true);
    }
    bool GetPoint(int face, int column, int row, Pnt3Dbl& point) const
    {
        return m_faces[face].GetPoint(column, row, point, true);
    }
    bool GetPoint(int face, int column, int row, double* out) const
    {
        return m_faces[face].GetPoint(column, row, out, true);
    }
    bool GetPoint(int face, int column, int row, double& x, double& y, double& z) const
    {
        return m_faces[face].GetPoint(column, row, x, y, z, true);
    }

    bool HasPoint(int face, double u, double v) const { return m_faces[face].HasPoint(u, v); }
    bool HasPoint(int face, int column, int row) const { return m_faces[face].HasPoint(column, row); }

    int GetUpDirection(int face) const { return m_faces[face].GetHeader().upDirection; }
    float GetVersion(int face) const { return m_faces[face].GetHeader().version; }

private:
    std::array<ImpCubeFaceReader, CubeMapFaceCount> m_faces;
};
