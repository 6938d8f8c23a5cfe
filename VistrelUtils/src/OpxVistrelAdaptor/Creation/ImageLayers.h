#pragma once

#include "OpxVistrelAdaptor/Creation/EncodedCube.h"

#include <ProjectHierarchy/Setup.h>

#include <exception>
#include <latch>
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

/// Decode and then encode the faces of a listed layer, each step all faces at once; on any thread, while others
/// prepare other layers.
void DecodeCubemapForLayer(const std::string& layer, const InputFolder& files, PreparedLayer& prepared);
void EncodeCubemapForLayer(const std::string& layer, PreparedLayer& prepared);

/// A listed layer decoded and encoded face by face, each face by a task of the caller's, so that the encoding of one
/// face need not wait for the decoding of the others. What it prepares is what `DecodeCubemapForLayer` and
/// `EncodeCubemapForLayer` would have, lines included.
class LayerByFaces
{
public:
    static constexpr size_t FaceCount = VistrelAdaptorUtils::FaceCount;

    /// On the job's thread.
    LayerByFaces(std::string layer, const InputFolder& files, PreparedLayer& prepared);

    /// Each turn below `FaceCount` once, on any thread, each turn a face file; then `Finish`. Turn 0 is the face that
    /// the others must agree with, whose metadata gives the options: the other turns decode their faces meanwhile, and
    /// then wait for it. As tasks of one loop, which starts its tasks in order, turn 0 has begun by then.
    void Prepare(size_t turn);
    void Finish();

private:
    bool Decode(size_t face);
    void PrepareFirst();

    const std::string m_layer;
    const InputFolder& m_files;
    PreparedLayer& m_prepared;
    bool m_isListed = false;
    bool m_isEncoding = false;
    std::exception_ptr m_thrownOptions;
    /// Of the face that the others must agree with, when it is square: its type, and its rows and columns.
    std::optional<std::pair<TypeInfo, uint64_t>> m_first;
    /// Counted down once the above and the options are settled.
    std::latch m_firstIsSettled{1};
    std::array<std::string, FaceCount> m_printed;
    std::array<std::exception_ptr, FaceCount> m_thrown;
    std::array<bool, FaceCount> m_agrees{};
};

/// Stores a prepared layer as the setup's panorama, with the lines that its preparation printed. A layer that is not
/// listed is no failure. Throws for a resolution or a temperature that is no number.
Status StoreCubemapForLayer(const std::string& elementName, const std::string& layer, const SetupFolder& folder,
                            const PreparedLayer& prepared, const ProjHier::Setup& setup);

} // namespace Tav::OpxVistrel
