#include "OpxVistrelAdaptor/Extraction/AdaptorImpl.h"
#include "OpxVistrelAdaptor/Extraction/ResourceCopies.h"
#include "OpxVistrelAdaptor/Extraction/Snapshots.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/Names.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>
#include <VornaProjectFile/Reader.h>

namespace Tav::OpxVistrel {
namespace {

using namespace VistrelAdaptorUtils;

ReportTexts ReadReportTexts(const ProjHier::Project& project)
{
    ProjHier::ReportMetadata report;
    ProjHier::ProjectInternal::GetReportMetadata(project, report).IgnoreFailure();
    return {report.ReportCertifiedName.str(), report.ReportCompanyName.str(), report.ReportCompanyUrl.str()};
}

/// The setups that get a folder, which are the only ones that a link can lead to, and the place of each in that list.
std::vector<FolderSetup> SetupsWithFolders(const ProjectSetups& setups, const ScanIdTable& scanIds,
                                           std::vector<size_t>& places)
{
    std::vector<FolderSetup> withFolders;
    places.assign(setups.handles.size(), 0);
    for (size_t i = 0; i < setups.handles.size(); ++i)
    {
        if (!scanIds.contains(setups.handles[i].GetId()))
            continue;
        places[i] = withFolders.size();
        withFolders.push_back(setups.inFolder[i]);
    }
    return withFolders;
}

void NameFolders(std::vector<FolderSetup>& setups)
{
    std::vector<std::string> names;
    for (const FolderSetup& setup : setups)
        names.push_back(GetLastPathComponent(setup.name));
    MakeFolderNamesUnique(names);
    for (size_t i = 0; i < setups.size(); ++i)
        setups[i].folderName = std::move(names[i]);
}

} // namespace

Status VornaProjectFileVistrelAdaptor::Impl::InnerExtractVistrelData(const OpxFile::Reader& reader) const
{
    Print("Getting Project\n");
    ProjHier::Project project;
    TAV_TRY(reader.GetProject(project, ProgressReporter::GetNullReporter(), ""));
    const ReportTexts report = ReadReportTexts(project);

    Print("Getting Terres\n");
    ProjHier::Terrestrial terrestrial;
    TAV_TRY(project.GetTerrestrial(terrestrial));

    Print("Getting Setups\n");
    ProjHier::Setups setupList;
    TAV_TRY(terrestrial.GetSetups(setupList));
    ProjectSetups setups;
    TAV_TRY(GetSetupNamesAndUserTranforms(setupList, project, setups));
    NameFolders(setups.inFolder);

    ProjHier::Geotags geotags;
    TAV_TRY(project.GetGeotags(geotags));
    AssetTable assets;
    TAV_TRY(SkipUnlessDamaged(ProjHier::Asset::GetAssets(project, assets)));
    // The geotags and the site maps have files of their own, and are written at once, their lines in this order. Both
    // only read the project, the assets and the setups, which are complete by now; the site maps alone fill `scanIds`.
    ScanIdTable scanIds;
    TAV_TRY(ParallelSteps(2, [&](size_t step) {
        if (step == 1)
            return WriteSitemapsFolderContents(project, assets, setups, scanIds);
        return geotags.Size() > 0 ? WriteGeotagsFiles(project, geotags, assets, setups) : TAV_SUCCESS();
    }));
    std::vector<size_t> places;
    const std::vector<FolderSetup> withFolders = SetupsWithFolders(setups, scanIds, places);

    ProjHier::Markups::MarkupBinder binder;
    const Status binderStatus = terrestrial.GetMarkupBinder(binder);
    TAV_TRY(SkipUnlessDamaged(binderStatus));

    for (size_t i = 0; i < setups.handles.size(); ++i)
    {
        const ProjHier::Setup& setup = setups.handles[i];
        const auto scanId = scanIds.find(setup.GetId());
        if (scanId == scanIds.end())
            continue;

        const std::filesystem::path folder = Root() / setups.inFolder[i].folderName;
        if (std::error_code error; !std::filesystem::create_directory(folder, error))
            return TAV_FAILURE("Failed to create Vistrel setup folder");

        CubemapMeta meta{.uid = scanId->second, .databaseName = project.GetName().str(), .report = report};
        TAV_TRY(setup.GetMetadata(meta.setupMetadata));
        // The masks and point files are opened and copied beside the layers, and the viewer does without those never
        // stored.
        TAV_TRY(WriteLayers(folder, project, setup, meta, [&] {
            const ResourceCopies resources(folder, project, setup, PointFileSize, meta.hasPointData);
            return SkipIfAbsent(resources.Copy());
        }));
        TAV_TRY(WriteCubemapMetaFile(folder / FileName::CubemapMeta, meta, withFolders, places[i]));
        if (binderStatus.IsOk())
            TAV_TRY(WriteSnapshotsFile(folder, binder, setup.GetId(), setups.userTransform));
    }

    // A read that failed half-way looks like an image that does not decode, and such a layer was left out.
    return reader.CheckReads();
}

} // namespace Tav::OpxVistrel
