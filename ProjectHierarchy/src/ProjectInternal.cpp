/*
 * Fetches a project's report settings and its control coordinate systems from the server and
 * unpacks the replies into the caller's structures. Both calls refuse an invalid project before
 * using its connection.
 */
#include "Messages.h"
#include "ProjectHierarchy/Project.h"
#include "ProjectHierarchy/Thumbnail.h"
#include "ProjectHierarchy/Vocabulary.h"

namespace Tav::ProjHier {

Status ProjectInternal::GetReportMetadata(const Project& project, ReportMetadata& report)
{
    if (!project.IsValid())
        return TAV_FAILURE(Message::InvalidProject);

    const ProjectLink link = project.GetLink();
    PropertyContainer reply;
    ArrayContainer arrays;
    TAV_TRY(link.Connection->Request(Command::GetProjectProperties, link.NewRequest(), reply, arrays));

    ForEachReportSetting(report, [&](const char* key, auto& setting) { reply.Get(key, setting); });
    // The asset id is read only from servers of version 1.6.0 or later. For older ones it is set
    // to 0, so that a value already in the caller's structure doesn't survive.
    if (link.Connection->IsServerVersionAtLeast(1, 6, 0))
        reply.Get(Key::ReportAssetId, report.ReportAssetId);
    else
        report.ReportAssetId = 0;

    Array logo;
    // A reply without a logo is no failure at this point; the array goes to the decoder as it is.
    arrays.Get(Key::ReportCompanyLogo, logo).IgnoreFailure();
    return DecodeThumbnail(logo, report.ReportCompanyLogo);
}

Status ProjectInternal::GetCoordSystems(const Project& project, std::map<uint64_t, ControlCoordSystemRec>& systems)
{
    if (!project.IsValid())
        return TAV_FAILURE(Message::InvalidProject);

    const ProjectLink link = project.GetLink();
    PropertyContainer reply;
    TAV_TRY(link.Connection->Request(Command::GetAllControlCoordSystems, link.NewRequest(), reply));

    for (const auto& entry : reply)
    {
        const PropertyContainer* props = entry.GetTree();
        if (!props)
            continue;

        ControlCoordSystemRec system;
        // One entry that lacks a required field fails the whole call, while the systems added
        // before it stay in the map. The well-known text is optional.
        if (!props->Get(Key::CoordSystemId, system.CoordSystemId).IsOk() ||
            !props->Get(Key::SetupId, system.SetupId).IsOk() ||
            !props->Get(Key::CoordSystemName, system.CoordSystemName).IsOk() || !props->Has(Key::Position) ||
            !props->Has(Key::Rotation) || !props->Has(Key::OffsetVector3D))
            return TAV_FAILURE(Message::MalformedReply);

        props->Get(Key::Position, system.Position);
        props->Get(Key::Rotation, system.Rotation);
        props->Get(Key::OffsetVector3D, system.OffsetVector3D);
        props->Get(Key::WellKnownText, system.WellKnownText);
        // The first system with an id wins, including one that the caller's map already held.
        systems.try_emplace(system.CoordSystemId, system);
    }
    return TAV_SUCCESS();
}

} // namespace Tav::ProjHier
