#include "OpxVistrelAdaptor/Extraction/FacesAsDecoded.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"

#include <CoreUtils/OutOfMemory.h>
#include <CoreUtils/Print.h>
#include <ImageIO/CubemapReader.h>

#include <array>
#include <string>

namespace Tav::OpxVistrel {

using VistrelAdaptorUtils::FaceCount;
using VistrelAdaptorUtils::FaceFileToCubeFace;

bool WriteFacesAsDecoded(const DataAccessHandle& source, const FaceWriter& write, const FaceFiles& files, Cubemap& cube,
                         Status& written)
{
    cube = Cubemap();
    written = TAV_SUCCESS();
    ImageIO::CubemapReader reader;
    if (!ThrowIfOutOfMemory([&] { return reader.Open(source); }).IsOk())
        return false;

    std::array<int32_t, FaceCount> indexOfCubeFace{};
    for (int32_t index = 0; index < FaceCount; ++index)
        indexOfCubeFace[FaceFileToCubeFace[index]] = index;

    std::array<std::string, FaceCount> lines;
    std::array<Status, FaceCount> results;
    std::array<int32_t, FaceCount> sizes{}; ///< of the faces whose files were written, or begun
    const auto decoded = [&](int cubeFace, const Matrix& face) {
        // The cube map refuses a face that is not square, and the layer with it.
        if (face.GetNumRows() != face.GetNumCols())
            return;
        const int32_t index = indexOfCubeFace[cubeFace];
        sizes[index] = static_cast<int32_t>(face.GetNumCols());
        const PrintDiversion diversion(lines[index]);
        results[index] = write(index, face);
    };
    if (!ThrowIfOutOfMemory([&] { return reader.Read({}, cube, decoded); }).IsOk())
    {
        for (int32_t index = 0; index < FaceCount; ++index)
            if (sizes[index] > 0)
                for (const std::filesystem::path& file : files(index, sizes[index]))
                {
                    std::error_code ignored;
                    std::filesystem::remove(file, ignored);
                }
        cube = Cubemap();
        return true;
    }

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
