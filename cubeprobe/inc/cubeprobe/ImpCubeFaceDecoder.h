#pragma once

#include "cubeprobe/BitPlane.h"

#include <CoreUtils/Pnt3Dbl.h>

#include <vector>

/// What a point file says about its face. See docs/point-file.md.
struct CubeFaceHeader
{
    float version = 0;
    int upDirection = 0;
    int faceId = 0;
    int pointCount = 0;
    double minRange = 0;
    double maxRange = 0;
    int faceSize = 0;
    int rangeBits = 0;
    int deltaBits = 0;
};

/// Turns the three bit planes of a cube face into points, pixel by pixel and on demand.
/// Any number of threads may call the const members at once.
class ImpCubeFaceDecoder
{
public:
    ImpCubeFaceDecoder() = default;
    virtual ~ImpCubeFaceDecoder() = default;
    ImpCubeFaceDecoder(const ImpCubeFaceDecoder&) = delete;
    ImpCubeFaceDecoder& operator=(const ImpCubeFaceDecoder&) = delete;

    /// Leaves the decoder without points, as it was constructed.
    virtual void CleanInit();
    /// Derives the scales and the angle tables from the header. False for a header that cannot be decoded.
    virtual bool Start();
    /// Frees the planes and the tables. The header stays.
    virtual void End();

    const CubeFaceHeader& GetHeader() const { return m_header; }

    /// The point at (u, v), which address the face from 0 up to but without 1, in the scan's world frame or in the
    /// face's camera frame. False, with the output untouched, outside the face and where the scanner saw nothing.
    bool GetPoint(double u, double v, Pnt3Dbl& point, bool toWorld) const;
    bool GetPoint(double u, double v, double* out, bool toWorld) const;
    bool GetPoint(double u, double v, double& x, double& y, double& z, bool toWorld) const;
    bool GetPoint(int column, int row, Pnt3Dbl& point, bool toWorld) const;
    bool GetPoint(int column, int row, double* out, bool toWorld) const;
    bool GetPoint(int column, int row, double& x, double& y, double& z, bool toWorld) const;

    /// Looks at the range code only: `GetPoint` still refuses a code that stands for no positive, finite range.
    bool HasPoint(double u, double v) const;
    bool HasPoint(int column, int row) const;
    bool HasPoint(int p) const { return RangeCodeNonZero(p); }

    /// Appends every point of the face in the camera frame, row by row.
    void GetLocalPoints(std::vector<Pnt3Dbl>& points) const;

    /// The error that quantisation adds to a point 200 units away.
    double GetPrecision() const;

    // Below, `p` is column + faceSize * row, and `index` is that pixel's column (Hor) or row (Ver). Neither is checked.

    bool RangeCodeNonZero(int p) const { return GetRangeCode(p) != 0; }
    unsigned GetRangeCode(int p) const { return m_rangePlane.GetCode(p, m_header.rangeBits); }
    unsigned GetHorDeltaCode(int p) const { return m_horPlane.GetCode(p, m_header.deltaBits); }
    unsigned GetVerDeltaCode(int p) const { return m_verPlane.GetCode(p, m_header.deltaBits); }

    double DecodeRange(const unsigned& code) const;
    double DecodeDelta(const unsigned& code, int index) const;

    double GetRange(int p) const { return DecodeRange(GetRangeCode(p)); }
    double GetHorDelta(int index, int p) const { return DecodeDelta(GetHorDeltaCode(p), index); }
    double GetVerDelta(int index, int p) const { return DecodeDelta(GetVerDeltaCode(p), index); }
    double GetHorAngle(int index, int p) const { return m_centerAngles[index] + GetHorDelta(index, p); }
    double GetVerAngle(int index, int p) const { return m_centerAngles[index] + GetVerDelta(index, p); }

protected:
    static bool CanDecode(const CubeFaceHeader& header);

    CubeFaceHeader m_header;
    int m_rangeBytes = 0;
    int m_deltaBytes = 0;
    BitPlane m_rangePlane;
    BitPlane m_horPlane;
    BitPlane m_verPlane;

private:
    int ToPixel(double coordinate) const;
    bool Contains(int column, int row) const;

    std::vector<double> m_centerAngles;
    std::vector<double> m_deltaAngles;
    double m_rangeSpan = 0;
    unsigned m_rangeSteps = 0;
    int m_deltaZero = 0;
    unsigned m_deltaSteps = 0;
};
