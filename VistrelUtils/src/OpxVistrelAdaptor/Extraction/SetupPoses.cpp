/*
 * Finds the transform to the user's axes, then collects the setups with their poses expressed in
 * those axes. GetUserTransform tries the user coordinate systems and hands over to
 * GetControlTransform when there is none. Handles, metadata and folder entries grow together, one
 * of each per setup, so one index serves all three lists.
 */
#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"
#include "OpxVistrelAdaptor/Folder/Poses.h"
#include "OpxVistrelAdaptor/Folder/SitesInfoXml.h"

#include <CoreUtils/Print.h>
#include <ProjectHierarchy/Sitemap.h>

#include <algorithm>

namespace Tav::OpxVistrel {
namespace {

using namespace ProjHier;

/// The last control system that is tied to a setup decides, in a project with a site map other than the master.
Status GetControlTransform(const Setups& setups, const Project& project, Pose& transform)
{
    std::map<uint64_t, ControlCoordSystemRec> controls;
    ProjectInternal::GetCoordSystems(project, controls).IgnoreFailure();
    std::map<uint64_t, SitemapRec> sitemaps;
    TAV_TRY(Sitemap::GetSitemaps(project, sitemaps));
    // An empty list also passes this test, so a project without site maps returns here with
    // `transform` unchanged. A map without the flag counts as not being the master.
    if (std::all_of(sitemaps.begin(), sitemaps.end(), [](const auto& entry) {
            return entry.second.SitemapMetadata.GetOr(VistrelAdaptorUtils::SitemapKey::IsMaster, false);
        }))
        return TAV_SUCCESS();

    for (const auto& [id, control] : controls)
    {
        if (control.SetupId == 0)
            continue;
        for (const auto& entry : setups)
        {
            Setup setup;
            TAV_TRY(entry.Get(setup));
            if (setup.GetId() != control.SetupId)
                continue;
            Pose pose;
            TAV_TRY(setup.GetPose(pose.Position, pose.Rotation));
            // There is no break after a match, so later controls overwrite earlier ones. With
            // controls 4 and 9 both tied to setups, the result is that of 9, as the map runs in
            // order of id.
            transform = ComposePoses(pose, {control.Position, control.Rotation});
        }
    }
    return TAV_SUCCESS();
}

/// The user coordinate system named "Control", else the active one, else survey control. Without any of them
/// `transform` stays as it is.
Status GetUserTransform(const Setups& setups, const Project& project, Pose& transform)
{
    Workspace workspace;
    project.GetDefaultWorkspace(workspace).IgnoreFailure();
    CoordSystems systems;
    workspace.GetUserCoordSystems(systems).IgnoreFailure();

    for (const auto& entry : systems)
    {
        CoordSystem system;
        TAV_TRY(entry.Get(system));
        // The first match ends the search, even if reading its transform fails; that failure is
        // then returned.
        if (system.GetName() == "Control")
            return system.GetTransform(transform.Position, transform.Rotation);
    }
    if (CoordSystem active; workspace.GetActiveUserCoordSystem(active).IsOk())
        return active.GetTransform(transform.Position, transform.Rotation);
    return GetControlTransform(setups, project, transform);
}

} // namespace

Status VornaProjectFileVistrelAdaptor::Impl::GetSetupNamesAndUserTranforms(const Setups& list, const Project& project,
                                                                           ProjectSetups& setups)
{
    TAV_TRY(GetUserTransform(list, project, setups.userTransform));
    // Composed in front of each setup's pose below, this takes project coordinates to user
    // coordinates.
    const Pose toUser = InvertPose(setups.userTransform);

    for (const auto& entry : list)
    {
        Setup& setup = setups.handles.emplace_back();
        TAV_TRY(entry.Get(setup));
        Pose pose;
        TAV_TRY(setup.GetPose(pose.Position, pose.Rotation));

        const auto& [p, q] = pose;
        // The printed pose is the one in the project's axes, position and then rotation, not the
        // one that goes into the folder.
        Print("%s; %g; %g; %g; %g; %g; %g; %g\n", setup.GetName().c_str(), p[0], p[1], p[2], q[0], q[1], q[2], q[3]);
        // The entry is added even when the metadata cannot be read, or the later entries would no
        // longer match their setups.
        setup.GetMetadata(setups.metadata.emplace_back()).IgnoreFailure();
        setups.inFolder.push_back({.name = setup.GetName().str(), .pose = ComposePoses(toUser, pose)});
    }
    return TAV_SUCCESS();
}

} // namespace Tav::OpxVistrel
