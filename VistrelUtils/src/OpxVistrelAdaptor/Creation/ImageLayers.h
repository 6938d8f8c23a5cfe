#pragma once

#include "OpxVistrelAdaptor/Creation/EncodedCube.h"

#include <ProjectHierarchy/Setup.h>

#include <exception>
#include <optional>

namespace Tav::OpxVistrel {

/// A layer of a setup, decoded and encoded ahead of being stored, so that the layers of a setup can be worked on at
/// once. What each part printed is kept, to be printed as storing the layer reaches it.
struct PreparedLayer
{
    /// Nothing when CubeMapLod.xml does not list the layer; otherwise its faces' files.
    std::optional<std::array<std::string, VistrelAdaptorUtils::FaceCount>> fileNames;
    std::exception_ptr thrownListing;
    std::string decoded; ///< what decoding printed
    std::exception_ptr thrownDecoding;
    FileFaces pixels; ///< until they are encoded
    EncodedCube encoded;
};

/// Reads which files CubeMapLod.xml lists under `elementName` as the six full-size faces of the layer. On the job's
/// thread, as it reads the documents.
PreparedLayer ListCubemapForLayer(const std::string& elementName, const SetupFolder& folder);

/// Decode and then encode the faces of a listed layer; on any thread, while others prepare other layers. Encoding
/// either takes all faces at once, or, after `BeginEncodingForLayer`, leaves them to the caller's own tasks.
void DecodeCubemapForLayer(const std::string& layer, const InputFolder& files, PreparedLayer& prepared);
void EncodeCubemapForLayer(const std::string& layer, PreparedLayer& prepared);
void BeginEncodingForLayer(const std::string& layer, PreparedLayer& prepared);

/// Stores a prepared layer as the setup's panorama, with the lines that its preparation printed. A layer that is not
/// listed is no failure. Throws for a resolution or a temperature that is no number.
Status StoreCubemapForLayer(const std::string& elementName, const std::string& layer, const SetupFolder& folder,
                            const PreparedLayer& prepared, const ProjHier::Setup& setup);

} // namespace Tav::OpxVistrel
