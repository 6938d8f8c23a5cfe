#include "OpxVistrelAdaptor/Extraction/FacesAsDecoded.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"

#include <CoreUtils/OutOfMemory.h>
#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <ImageIO/CubemapReader.h>
#include <ImageIO/Options.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <string>

namespace Tav::OpxVistrel {
namespace {

using VistrelAdaptorUtils::FaceCount;
using VistrelAdaptorUtils::FaceFileToCubeFace;

/// What the faces of a cube map must share.
struct Shape
{
    TypeInfo type;
    uint64_t size = 0;

    bool operator==(const Shape&) const = default;
};

/// Whether the faces decoded so far make a cube map: square, and all of one shape, as `Cubemap` wants them.
class FaceCheck
{
public:
    bool Fits(const Matrix& face)
    {
        const std::lock_guard lock(m_mutex);
        const Shape shape{face.GetTypeSpec(), face.GetNumRows()};
        if (face.IsEmpty() || face.GetNumRows() != face.GetNumCols() || (m_first && *m_first != shape))
            m_fits = false;
        else
            m_first = shape;
        return m_fits;
    }

    bool AllFit() const { return m_fits; }

private:
    std::mutex m_mutex;
    std::optional<Shape> m_first;
    bool m_fits = true;
};

} // namespace

bool WriteFacesAsDecoded(const DataAccessHandle& source, const FaceWriter& write, const FaceFiles& files,
                         WrittenLayer& layer, Status& written)
{
    layer = {};
    written = TAV_SUCCESS();
    ImageIO::CubemapReader reader;
    if (!ThrowIfOutOfMemory([&] { return reader.Open(source); }).IsOk())
        return false;

    std::array<Status, FaceCount> decoded, results;
    std::array<std::string, FaceCount> lines; ///< by the number in the faces' file names
    std::array<int32_t, FaceCount> sizes{};   ///< of the faces whose files were written, or begun
    PropertyContainer pixelLayout;
    FaceCheck check;
    // Each face goes as soon as it is written: the memory that a helper wrote is slow for the system to take back, and
    // so it is taken back while other faces still decode.
    const auto take = [&](size_t cubeFace) {
        Matrix face;
        decoded[cubeFace] = reader.ReadFace({}, static_cast<int>(cubeFace), face);
        if (!decoded[cubeFace].IsOk() || !check.Fits(face))
            return;
        if (cubeFace == 2)
            pixelLayout.CopyFrom(ImageIO::Option::PixelType, face.GetMetadata());
        const auto index = static_cast<int32_t>(
            std::find(FaceFileToCubeFace.begin(), FaceFileToCubeFace.end(), cubeFace) - FaceFileToCubeFace.begin());
        sizes[index] = static_cast<int32_t>(face.GetNumCols());
        const PrintDiversion diversion(lines[index]);
        results[index] = write(index, face);
    };
    const Status read = ThrowIfOutOfMemory([&] {
        ParallelFor(FaceCount, take);
        for (const Status& status : decoded)
            TAV_TRY(status);
        return check.AllFit() ? TAV_SUCCESS() : TAV_FAILURE("The faces do not make a cube map.");
    });
    if (!read.IsOk())
    {
        for (int32_t index = 0; index < FaceCount; ++index)
            if (sizes[index] > 0)
                for (const std::filesystem::path& file : files(index, sizes[index]))
                {
                    std::error_code ignored;
                    std::filesystem::remove(file, ignored);
                }
        return true;
    }

    layer.faceSize = sizes[0];
    layer.metadata = reader.GetMetadata();
    layer.metadata.CopyFrom(ImageIO::Option::PixelType, pixelLayout);
    for (int32_t index = 0; index < FaceCount; ++index)
    {
        if (!lines[index].empty())
            Print("%s", lines[index].c_str());
        if (written.IsOk() && !results[index].IsOk())
            written = results[index];
    }
    return true;
}

} // namespace Tav::OpxVistrel
