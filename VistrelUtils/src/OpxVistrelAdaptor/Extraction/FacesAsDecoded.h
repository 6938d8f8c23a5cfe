#pragma once

#include <CoreUtils/IfcDataAccess.h>
#include <CoreUtils/Matrix.h>
#include <CoreUtils/PropertyContainer.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace Tav::OpxVistrel {

/// Writes the files of one face, given by the number in their names, and prints what it writes.
using FaceWriter = std::function<Status(int32_t index, const Matrix& face)>;

/// The files that a `FaceWriter` makes for the face of this number and size.
using FaceFiles = std::function<std::vector<std::filesystem::path>(int32_t index, int32_t size)>;

/// What is left of a layer once its faces are written.
struct WrittenLayer
{
    int32_t faceSize = 0; ///< 0 for a layer that was left out
    PropertyContainer metadata;
};

/// Decodes a layer that is a cube map and writes each face as soon as it is decoded. JPEG XR faces are slow to decode,
/// each on one thread, so the faces that come first are written while the rest still decode. A layer with a face that
/// does not decode, or does not fit the others, is left out as a whole, as when it is read first and written after:
/// `layer` has no faces, the files of its faces are removed again, and nothing is printed.
///
/// Gives false, having written nothing, when the source is no cube map. Otherwise the faces' lines come out in the
/// order of their numbers, and `written` is the first failure to write in that order, or what that write threw is
/// thrown again. Throws std::bad_alloc when the layer did not decode for want of memory.
bool WriteFacesAsDecoded(const DataAccessHandle& source, const FaceWriter& write, const FaceFiles& files,
                         WrittenLayer& layer, Status& written);

} // namespace Tav::OpxVistrel
