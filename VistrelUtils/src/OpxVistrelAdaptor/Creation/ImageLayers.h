#pragma once

#include "OpxVistrelAdaptor/Creation/EncodedCube.h"

#include <CoreUtils/Cubemap.h>
#include <CoreUtils/StepOutcome.h>
#include <ProjectHierarchy/Setup.h>

#include <mutex>
#include <optional>

namespace Tav::OpxVistrel {

/// A layer of a setup, decoded and encoded ahead of being stored, so that the layers of a setup can be worked on at
/// once. What each step printed is kept, to be printed as storing the layer reaches it.
struct PreparedLayer
{
    /// Nothing when CubeMapLod.xml does not list the layer; otherwise its faces' files.
    std::optional<std::array<std::string, VistrelAdaptorUtils::FaceCount>> fileNames;
    StepOutcome<void> listing;
    std::array<StepOutcome<void>, VistrelAdaptorUtils::FaceCount> decoding; ///< of each face file
    FileFaces pixels;                                                       ///< until they are encoded
    EncodedCube encoded;

    bool IsListed() const { return fileNames && !listing.Failed(); }
    bool DecodingFailed() const;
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

    /// Each turn below `FaceCount` once, on any thread and in any order, each turn a face file; then `Finish`. Turn 0
    /// is the face whose metadata gives the options. A face decoded before those are known is left for turn 0, which
    /// then encodes all such faces in a loop of its own; a face decoded after is encoded by its own turn. No turn
    /// waits for another.
    void Prepare(size_t turn);
    void Finish();

private:
    /// Whether the faces decoded so far could make a cube map.
    bool DecodeAndCheck(size_t face);
    void PrepareFirst();
    void Encode(size_t face);

    const std::string m_layer;
    const InputFolder& m_files;
    PreparedLayer& m_prepared;
    const bool m_isListed;
    CubeFaceCheck m_check;
    /// Set by turn 0 before it settles; read by the other turns only once they see it settled.
    bool m_isEncoding = false;
    std::mutex m_mutex;
    bool m_isSettled = false;                          ///< under `m_mutex`
    std::array<bool, FaceCount> m_decodedBeforehand{}; ///< under `m_mutex`: faces that fit, to encode once settled
};

/// Stores a prepared layer as the setup's panorama, with the lines that its preparation printed. A layer that is not
/// listed is no failure. Throws for a resolution or a temperature that is no number.
Status StoreCubemapForLayer(const std::string& elementName, const std::string& layer, const SetupFolder& folder,
                            PreparedLayer& prepared, const ProjHier::Setup& setup);

} // namespace Tav::OpxVistrel
