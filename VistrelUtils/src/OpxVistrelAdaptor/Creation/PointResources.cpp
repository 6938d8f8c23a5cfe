/*
 * Copies the point file and the mask of each cube face from a setup's viewer folder into the
 * project. Both names come from the full-size camera levels of the level list: the point file is
 * named there, and its mask's name is worked out from it. The check that everything is present is
 * stricter than the writers, which pass over a face without a name where the check answers no.
 */
#include "OpxVistrelAdaptor/Creation/PointResources.h"

#include "OpxVistrelAdaptor/Creation/CopyResource.h"

#include <CoreUtils/Print.h>

namespace Tav::OpxVistrel {
namespace {

using namespace VistrelAdaptorUtils;
using ProjHier::Setup;
using ProjHier::SetupInternal;

/// What each full-size camera level says for this face. There should be one such level.
std::vector<std::string> ListedPointFiles(uint8_t face, const SetupFolder& folder)
{
    // An entry can be empty, so callers must test each name before they use it.
    std::vector<std::string> names;
    for (const ObXmlNodePtr& level : folder.levelList->getChildren(CubemapLodXml::LayerElement(Layer::Camera)))
        if (IsFullSizeLevel(level))
            names.push_back(level->getChildText(DepthFaceElementNames[face]));
    return names;
}

// An empty result means that no level names a file for this face, which both writers take as
// nothing to do.
std::string PointFileName(uint8_t face, const SetupFolder& folder)
{
    for (const std::string& name : ListedPointFiles(face, folder))
        if (!name.empty())
            return name;
    return {};
}

/// "Pnt_2_1024.DAT" gives "Img_2_1024.PNG".
std::string MaskFileName(std::string pointFileName)
{
    // The first three characters go whatever they are, and a shorter name is replaced whole.
    pointFileName.replace(0, 3, "Img");
    // Raising the length to at least 4 keeps the unsigned subtraction from wrapping: a name of
    // three characters gives 4 - 4 = 0 and so becomes just ".PNG".
    return pointFileName.substr(0, std::max<size_t>(pointFileName.size(), 4) - 4) + ".PNG";
}

// Every name that is not empty must lead to a file, and there must be at least one. An empty name
// beside a good one does no harm, but a face with only empty names fails.
bool SetupHasDatFile(uint8_t face, const SetupFolder& folder)
{
    bool isNamed = false;
    for (const std::string& name : ListedPointFiles(face, folder))
    {
        Print("check setup has dat file %s\n", name.c_str());
        if (name.empty())
            continue;
        if (!folder.files.HasFile(name))
        {
            Print("Missing dat file %s\n", (folder.files / name).c_str());
            return false;
        }
        isNamed = true;
    }
    return isNamed;
}

Status WriteDatFileForFace(uint8_t face, const SetupFolder& folder, const Setup& setup)
{
    const std::string name = PointFileName(face, folder);
    if (name.empty())
        return TAV_SUCCESS();

    DataAccessHandle target;
    TAV_TRY(SetupInternal::GetVistrelDatFileAccessHandle(setup, face, target, "wb"));
    const std::filesystem::path path = folder.files / name;
    // This only prints. The step fails further down, when the source handle turns out to be
    // invalid.
    if (!folder.files.HasFile(name))
        Print("Missing dat file%s\n", path.c_str());
    const DataAccessHandle source = folder.files.Open(name);
    if (!source.IsValid())
        return TAV_FAILURE("Could not create read handle on datFilePath");

    Print("Copying data for %s\n", path.c_str());
    const Status copied = CopyResource(source, target);
    if (!copied.IsOk())
        Print("Failed to copy dat file data %s\n", path.c_str());
    return copied;
}

// The check for point files does not look for masks, so a missing mask shows up only here, as a
// failure.
Status WriteMaskFileForFace(uint8_t face, const SetupFolder& folder, const Setup& setup)
{
    const std::string pointFileName = PointFileName(face, folder);
    if (pointFileName.empty())
        return TAV_SUCCESS();

    DataAccessHandle target;
    TAV_TRY(SetupInternal::GetVistrelMaskFileAccessHandle(setup, face, target, "wb"));
    const std::string name = MaskFileName(pointFileName);
    const DataAccessHandle source = folder.files.Open(name);
    if (!source.IsValid())
        return TAV_FAILURE("Could not create read handle on maskfilePath");

    const Status copied = CopyResource(source, target);
    if (!copied.IsOk())
        Print("Failed to copy mask file data %s\n", (folder.files / name).c_str());
    return copied;
}

} // namespace

bool SetupHasAllDatFiles(const SetupFolder& folder)
{
    for (uint8_t face = 0; face < FaceCount; ++face)
        if (!SetupHasDatFile(face, folder))
            return false;
    return true;
}

// Nothing here takes back the faces that were copied before a failure.
Status WriteDatFilesForSetup(const SetupFolder& folder, const Setup& setup)
{
    Print("Getting in loop using boost adaptors\n");
    for (uint8_t face = 0; face < FaceCount; ++face)
    {
        Print("writing dat file for face index %d\n", face);
        TAV_TRY(WriteDatFileForFace(face, folder, setup));
    }
    return TAV_SUCCESS();
}

Status WriteMaskFilesForSetup(const SetupFolder& folder, const Setup& setup)
{
    for (uint8_t face = 0; face < FaceCount; ++face)
        TAV_TRY(WriteMaskFileForFace(face, folder, setup));
    return TAV_SUCCESS();
}

} // namespace Tav::OpxVistrel
