/*
 * Turns requests for a setup's images and numbered data files into messages on the project's
 * connection. A pano name is mapped to a resource type through two parallel tables, while the
 * indexed file calls pass a fixed type to shared helpers. Ids and link are checked first; then a
 * request is built from project, setup and resource type, and asks either for an access handle or
 * for whether the resource exists.
 */
#include "ProjectHierarchy/SetupResources.h"

#include "Messages.h"
#include "ProjectHierarchy/Project.h"
#include "ProjectHierarchy/Vocabulary.h"

#include <InternalUtils/TextUtils.h>

namespace Tav::ProjHier {
namespace {

// Row n here belongs with row n of PanoResourceTypes, so both tables must change together: "ir" in
// row 2 leads to IrPanoImage in row 2. Entries have to be lower case, because the lookup folds the
// caller's name before comparing.
constexpr PanoTexts PanoNames = {"camera", "hdr", "ir", "displayir", "scanintensity", "scandepth", "depthmask"};

constexpr PanoTexts PanoResourceTypes = {
    ResourceType::PanoImage,
    ResourceType::HdrPanoImage,
    ResourceType::IrPanoImage,
    ResourceType::DisplayIrPanoImage,
    ResourceType::ScanIntensityPanoImage,
    ResourceType::ScanDepthPanoImage,
    ResourceType::ScanDepthMaskPanoImage,
};

PropertyContainer ResourceRequest(const ProjectLink& link, uint64_t setupId, const char* resourceType)
{
    PropertyContainer request = link.NewRequest(Key::SetupId, setupId);
    request.Set(Key::ResourceType, resourceType);
    return request;
}

} // namespace

const PanoTexts& Setup::GetPanoNames()
{
    return PanoNames;
}

const PanoTexts& GetPanoResourceTypes()
{
    return PanoResourceTypes;
}

// Scans the table for the folded name, so "HDR" becomes "hdr", matches row 1 and yields
// HdrPanoImage. An unknown name gives nullptr, which callers must test before they use the result.
const char* PanoNameToResourceType(TextRef name)
{
    const std::string lowered = InternalUtils::ToLower(name.View());
    for (size_t row = 0; row < PanoNames.size(); ++row)
    {
        if (PanoNames[row] == lowered)
            return PanoResourceTypes[row].data();
    }
    return nullptr;
}

Status Setup::GetPanoAccessHandle(std::string_view panoName, DataAccessHandle& handle, TextRef mode) const
{
    if (!IsValid())
        return TAV_FAILURE(Message::InvalidSetup);
    // The copy supplies a terminated string, which a string_view need not be. It may die after
    // this statement, since the result points to the resource table's text and not to the name.
    const char* resourceType = PanoNameToResourceType(std::string(panoName));
    if (!resourceType)
        return TAV_FAILURE("Unable to find pano by name.");

    PropertyContainer request = ResourceRequest(m_link, GetId(), resourceType);
    request.Set(Key::AccessMode, mode.c_str());
    return m_link.Connection->GetAccessHandle(request, handle);
}

Status GetIndexedFileAccessHandle(const ProjectLink& link, uint64_t setupId, uint8_t index, const char* resourceType,
                                  DataAccessHandle& handle, TextRef mode)
{
    if (link.ProjectId == 0 || !link.Connection)
        return TAV_FAILURE(Message::InvalidProject);
    if (setupId == 0)
        return TAV_FAILURE(Message::InvalidSetup);
    if (index >= IndexedResourceCount)
        return TAV_FAILURE("Resource index is invalid.");

    PropertyContainer request = ResourceRequest(link, setupId, resourceType);
    request.Set(Key::ResourceIndex, index);
    request.Set(Key::AccessMode, mode.c_str());
    return link.Connection->GetAccessHandle(request, handle);
}

// A false result also covers an invalid project, a zero setup id and a failed request, so it does
// not prove that the resource is absent.
bool HasResource(const Project& project, uint64_t setupId, const char* resourceType)
{
    if (!project.IsValid() || setupId == 0)
        return false;

    const ProjectLink link = project.GetLink();
    PropertyContainer reply;
    // The reply names its flag after the resource type asked for, and it is read only once the
    // request has succeeded.
    return link.Connection->Request(Command::HasResource, ResourceRequest(link, setupId, resourceType), reply).IsOk() &&
           reply.GetOr<bool>(resourceType);
}

bool SetupInternal::HasVistrelDatResource(const Project& project, uint64_t setupId)
{
    return HasResource(project, setupId, ResourceType::VistrelDat);
}

bool SetupInternal::HasVistrelMaskResource(const Project& project, uint64_t setupId)
{
    return HasResource(project, setupId, ResourceType::VistrelMask);
}

Status SetupInternal::GetVistrelDatFileAccessHandle(const Setup& setup, uint8_t index, DataAccessHandle& handle,
                                                    TextRef mode)
{
    return GetIndexedFileAccessHandle(setup.m_link, setup.GetId(), index, ResourceType::VistrelDat, handle, mode);
}

Status SetupInternal::GetVistrelMaskFileAccessHandle(const Setup& setup, uint8_t index, DataAccessHandle& handle,
                                                     TextRef mode)
{
    return GetIndexedFileAccessHandle(setup.m_link, setup.GetId(), index, ResourceType::VistrelMask, handle, mode);
}

} // namespace Tav::ProjHier
