/*
 * Cuts an equirectangular panorama into cube faces, and loads a source that may hold either a
 * cubemap or a plain image. For the faces, each target pixel is turned into a direction, the
 * direction into two angles, and the angles into one panorama pixel, which is copied without
 * blending. Directions that the panorama does not cover become zero bytes.
 */
#include "ImageIO/CubemapReader.h"
#include "ImageIO/ImageUtils.h"
#include "PixelWork.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace Tav::ImageIO {

namespace {

constexpr double Pi = std::numbers::pi;

/// The row or column that an angle falls into. The half pixels go from a corner to a centre and round to the nearest.
int64_t AngleToIndex(double angle, double pixelsPerRadian)
{
    // The halves cancel on paper, but each step rounds to a double, so dropping them can move a
    // position across a pixel border.
    const double position = (angle * pixelsPerRadian - 0.5) + 0.5;
    // A bare cast would truncate -0.3 to index 0; -1 makes FindPixel reject it.
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

/// The panorama's pixel in a direction; null where it has none. Longitude 0 is -Y, and row 0 looks straight up.
const uint8_t* FindPixel(const Matrix& panorama, uint64_t pixelBytes, const std::array<double, 3>& direction)
{
    const double x = direction[0], y = -direction[1], z = -direction[2];
    const double length = std::sqrt(x * x + y * y + z * z);
    // Straight up gives asin(-1) + Pi / 2 = 0, straight down Pi. A direction of almost no length
    // counts as level instead of dividing by zero.
    const double fromTop = (length > 1e-6 ? std::asin(z / length) : 0) + Pi / 2;

    double longitude = -std::atan2(x, y);
    if (longitude < 0)
        longitude += 2 * Pi;
    // A tiny negative longitude plus 2 Pi can round to exactly 2 Pi, which would be one column
    // past the end.
    if (longitude >= 2 * Pi)
        longitude -= 2 * Pi;

    const auto rows = static_cast<int64_t>(panorama.GetNumRows());
    const auto cols = static_cast<int64_t>(panorama.GetNumCols());
    // Rows use the scale of the columns: at 4096 columns, the way from top to bottom takes 2048
    // rows, whatever the panorama's height.
    const double pixelsPerRadian = static_cast<double>(cols) / (2 * Pi);
    const int64_t row = AngleToIndex(fromTop, pixelsPerRadian);
    const int64_t col = AngleToIndex(longitude, pixelsPerRadian);
    return row >= 0 && row < rows && col >= 0 && col < cols ? panorama.GetRow(row) + col * pixelBytes : nullptr;
}

void SampleFace(const Matrix& panorama, int index, const Matrix& face)
{
    constexpr double Depth = 25; // Only the direction matters, but the rounding depends on it.
    const uint64_t size = face.GetNumCols();
    const uint64_t pixelBytes = panorama.GetTypeSpec().GetByteSize();
    // Three-byte pixels get their first and last channel swapped; other types are copied as they
    // are.
    const bool reverse = panorama.GetTypeSpec() == TypeInfo::Of<uint8_t>(3);

    ForEachRow(face, [&](uint64_t row) {
        uint8_t* out = face.GetRow(row);
        const double v = (row + 0.5) / size;
        for (uint64_t col = 0; col < size; ++col, out += pixelBytes)
        {
            const uint8_t* in =
                FindPixel(panorama, pixelBytes, Cubemap::ProjectUV(index, (col + 0.5) / size, v, Depth));
            if (!in)
                std::memset(out, 0, pixelBytes);
            else if (reverse)
                std::reverse_copy(in, in + 3, out);
            else
                std::memcpy(out, in, pixelBytes);
        }
    });
}

} // namespace

Status PanoToCubemap(const Matrix& panorama, uint64_t faceSize, Cubemap& cube)
{
    for (int index = 0; index < Cubemap::FaceCount; ++index)
    {
        // A new matrix for each face, so that filling it cannot touch a face that was set before.
        Matrix face;
        TAV_TRY(face.SetCapacity(panorama.GetTypeSpec(), faceSize, faceSize));
        SampleFace(panorama, index, face);
        TAV_TRY(cube.SetFace(face, index));
    }
    return TAV_SUCCESS();
}

Status OpenAndReadFromDah(const DataAccessHandle& source, Matrix& image, Cubemap& cube, int32_t& levelCount)
{
    image = Matrix();
    cube = Cubemap();
    levelCount = 0;

    // Failing to open as a cubemap only means trying a plain image, but once it opens, a failed
    // read is final. The output that does not apply stays empty.
    if (CubemapReader cubeReader; cubeReader.Open(source).IsOk())
    {
        levelCount = static_cast<int32_t>(cubeReader.GetLevelCount());
        return cubeReader.Read({}, cube);
    }

    Reader reader;
    TAV_TRY(reader.Open(source));
    if (reader.GetHeight() == 0 || reader.GetWidth() == 0)
        return TAV_FAILURE("Image cannot be read.");
    levelCount = static_cast<int32_t>(reader.GetLevelCount());
    return reader.Read({}, image);
}

} // namespace Tav::ImageIO
