#pragma once

#include "OpxVistrelAdaptor/Creation/InputFolder.h"
#include "OpxVistrelAdaptor/Folder/CubemapLodXml.h"

#include <CoreUtils/Cubemap.h>

namespace Tav::OpxVistrel {

/// A setup's folder, with the two documents that describe it.
struct SetupFolder
{
    InputFolder files;
    ObXmlNodePtr meta;      ///< The root of CubeMapMeta.xml.
    ObXmlNodePtr levelList; ///< The parent of the levels in CubeMapLod.xml.
};

inline bool IsFullSizeLevel(const ObXmlNodePtr& level)
{
    return level->getAttribute(VistrelAdaptorUtils::CubemapLodXml::Level) == "0";
}

/// By the number in their file names.
using FileFaces = std::array<Matrix, VistrelAdaptorUtils::FaceCount>;

/// Empty unless the faces are square, and all of one size and type.
inline Cubemap AssembleCubemap(const FileFaces& faces)
{
    const auto side = [&](size_t k) -> const Matrix& { return faces[VistrelAdaptorUtils::CubeSideToFaceFile[k]]; };
    Cubemap cube;
    cube.SetFaces(side(0), side(1), side(2), side(3), side(4), side(5)).IgnoreFailure();
    return cube;
}

} // namespace Tav::OpxVistrel
