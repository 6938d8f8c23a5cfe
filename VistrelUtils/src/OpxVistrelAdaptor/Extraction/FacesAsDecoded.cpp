#include "OpxVistrelAdaptor/Extraction/FacesAsDecoded.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"

#include <CoreUtils/Cubemap.h>
#include <CoreUtils/OutOfMemory.h>
#include <CoreUtils/Parallel.h>
#include <CoreUtils/StepOutcome.h>
#include <ImageIO/CubemapReader.h>
#include <ImageIO/Options.h>

#include <algorithm>
#include <array>
#include <span>

namespace Tav::OpxVistrel {

using VistrelAdaptorUtils::FaceCount;
using VistrelAdaptorUtils::FaceFileToCubeFace;

bool WriteFacesAsDecoded(const DataAccessHandle& source, const FaceWriter& write, const FaceFiles& files,
                         WrittenLayer& layer, Status& written)
{
    layer = {};
    written = TAV_SUCCESS();
    ImageIO::CubemapReader reader;
    if (!ThrowIfOutOfMemory([&] { return reader.Open(source); }).IsOk())
        return false;

    std::array<Status, FaceCount> decoded;
    std::array<StepOutcome<>, FaceCount> writes; ///< by the number in the faces' file names
    std::array<int32_t, FaceCount> sizes{};      ///< of the faces whose files were written, or begun
    PropertyContainer pixelLayout;
    CubeFaceCheck check;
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
        writes[index].Take([&] { return write(index, face); });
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
    // Like the faces of a cube map that is read first and written after: all their lines, and the first failure.
    written = GiveBackAll(writes);
    return true;
}

} // namespace Tav::OpxVistrel
