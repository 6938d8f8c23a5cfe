#pragma once

#include <CoreUtils/Pnt3Dbl.h>

#include <vector>

// A face's camera frame has x along the columns, y along the rows and z out through the face's centre. The six
// faces share the scan's world frame, in which z is up when `upDirection` is 0, and y otherwise.
//
// For a face that is not 0 to 5 the transforms write nothing. Input and output may be the same object.

constexpr int CubeMapFaceCount = 6;

constexpr bool IsCubeMapFace(int face)
{
    return face >= 0 && face < CubeMapFaceCount;
}

void CubeMapCameraToWorld(int face, const Pnt3Dbl& camera, Pnt3Dbl& world, int upDirection);
void CubeMapCameraToWorld(int face, const double& a, const double& b, const double& c, double& x, double& y, double& z,
                          int upDirection);
void CubeMapCameraToWorld(int face, std::vector<Pnt3Dbl>& points, int upDirection);
void CubeMapWorldToCamera(int face, const Pnt3Dbl& world, Pnt3Dbl& camera, int upDirection);

/// The face that sees a direction, and the direction in that face's frame. On an edge of the cube the faces along
/// x come first and those along the up axis last. -1 for the zero vector and for a component that is not a number.
int IdentifyFaceId(const Pnt3Dbl& world, Pnt3Dbl& camera, int upDirection);

/// Every face that sees a direction: bit i stands for face i.
int IdentifyFaceIds(const Pnt3Dbl& world, int upDirection);
