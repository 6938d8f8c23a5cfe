/*
 * Converts points between the frames of the six cube faces and the scan's world frame, and finds
 * the faces that see a direction. Two tables, one for each choice of up axis, give a face's axes
 * as signed world axes, so a conversion only picks components and flips signs. The face searches
 * convert a direction to a face's camera frame and test it against the borders there.
 */
#include "cubeprobe/CubeMapGeometry.h"

#include <array>
#include <cmath>

namespace {

/// Where a camera axis points in the world.
struct Axis
{
    double Pnt3Dbl::*component;
    double sign;

    constexpr Axis operator-() const { return {component, -sign}; }
    double Of(const Pnt3Dbl& world) const { return sign * world.*component; }
    void Set(Pnt3Dbl& world, double value) const { world.*component = sign * value; }
};

struct FaceAxes
{
    Axis right, down, forward;
};

constexpr Axis X{&Pnt3Dbl::x, 1}, Y{&Pnt3Dbl::y, 1}, Z{&Pnt3Dbl::z, 1};
// Each row names x, y and z once, so a conversion sets every component. With z up, face 0 takes
// camera (1, 2, 3) to world (-3, 1, -2).
constexpr FaceAxes ZUpFaces[] = {{Y, -Z, -X}, {X, -Z, Y}, {-Y, -Z, X}, {-X, -Z, -Y}, {X, Y, Z}, {X, -Y, -Z}};
constexpr FaceAxes YUpFaces[] = {{-Z, -Y, -X}, {X, -Y, -Z}, {Z, -Y, X}, {-X, -Y, Z}, {X, -Z, Y}, {X, Z, -Y}};

/// Who gets a direction that lies on an edge or a corner.
constexpr std::array FacePrecedence = {0, 2, 1, 3, 4, 5};

/// Starting a team of threads costs more than transforming fewer points than this.
constexpr size_t MinParallelPoints = 400;

const FaceAxes& AxesOf(int face, int upDirection)
{
    return upDirection == 0 ? ZUpFaces[face] : YUpFaces[face];
}

bool FaceSees(int face, const Pnt3Dbl& world, int upDirection)
{
    Pnt3Dbl camera;
    CubeMapWorldToCamera(face, world, camera, upDirection);
    // The test of z comes first and keeps the divisions from a zero divisor. Borders count as
    // inside, so neighbouring faces both see a shared edge.
    return camera.z > 0 && std::abs(camera.x / camera.z) <= 1 && std::abs(camera.y / camera.z) <= 1;
}

} // namespace

void CubeMapCameraToWorld(int face, const Pnt3Dbl& camera, Pnt3Dbl& world, int upDirection)
{
    if (!IsCubeMapFace(face))
        return;
    const FaceAxes& axes = AxesOf(face, upDirection);
    // Copies the input before the first write, since `world` may be the same object as `camera`.
    const auto [a, b, c] = camera;
    axes.right.Set(world, a);
    axes.down.Set(world, b);
    axes.forward.Set(world, c);
}

void CubeMapCameraToWorld(int face, const double& a, const double& b, const double& c, double& x, double& y, double& z,
                          int upDirection)
{
    if (!IsCubeMapFace(face))
        return;
    Pnt3Dbl world;
    CubeMapCameraToWorld(face, {a, b, c}, world, upDirection);
    x = world.x;
    y = world.y;
    z = world.z;
}

void CubeMapCameraToWorld(int face, std::vector<Pnt3Dbl>& points, int upDirection)
{
#pragma omp parallel for num_threads(4) schedule(static) if (points.size() >= MinParallelPoints)
    for (size_t i = 0; i < points.size(); ++i)
        CubeMapCameraToWorld(face, points[i], points[i], upDirection);
}

void CubeMapWorldToCamera(int face, const Pnt3Dbl& world, Pnt3Dbl& camera, int upDirection)
{
    if (!IsCubeMapFace(face))
        return;
    const FaceAxes& axes = AxesOf(face, upDirection);
    camera = {axes.right.Of(world), axes.down.Of(world), axes.forward.Of(world)};
}

int IdentifyFaceId(const Pnt3Dbl& world, Pnt3Dbl& camera, int upDirection)
{
    // With z up, (1, 1, 0) lies on the edge of faces 1 and 2: this gives 2, which comes earlier in
    // the order, while `IdentifyFaceIds` gives 6, bits 1 and 2.
    for (const int face : FacePrecedence)
    {
        if (FaceSees(face, world, upDirection))
        {
            CubeMapWorldToCamera(face, world, camera, upDirection);
            return face;
        }
    }
    return -1;
}

int IdentifyFaceIds(const Pnt3Dbl& world, int upDirection)
{
    int faces = 0;
    for (int face = 0; face < CubeMapFaceCount; ++face)
        if (FaceSees(face, world, upDirection))
            faces |= 1 << face;
    return faces;
}
