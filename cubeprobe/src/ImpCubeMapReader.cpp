#include "cubeprobe/ImpCubeMapReader.h"

#include "PrintLine.h"

ImpCubeMapReader::ImpCubeMapReader(LoadingTexts texts)
    : m_faces{ImpCubeFaceReader(texts), ImpCubeFaceReader(texts), ImpCubeFaceReader(texts),
              ImpCubeFaceReader(texts), ImpCubeFaceReader(texts), ImpCubeFaceReader(texts)}
{}

bool ImpCubeMapReader::Read(const std::string& folder, int n)
{
    for (int face = 0; face < CubeMapFaceCount; ++face)
        if (!ReadFace(folder, face, n))
            return false;
    return true;
}

bool ImpCubeMapReader::ReadFace(const std::string& folder, int face, int n)
{
    PrintLine("Reading Cube face %d", face);
    return m_faces[face].Read(folder, face, n);
}
