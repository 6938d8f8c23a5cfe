/*
 * Turns an input folder into a finished project file. CreateOpxFileFromVistrelFolder checks its
 * arguments, reads the site's data, starts a NewProject, packs the setup folders, then the
 * geotags, assets, sitemaps and hyperlinks, and finalises. The order matters: Start fills the
 * project and terrestrial handles that the packing writes through, and PackSetups fills the
 * CreatedSetups that the geotag and sitemap steps are given. A step that returns a failure ends
 * the job, and the creator is asked along the way whether its writes went through.
 */
#include "OpxVistrelAdaptor/Creation/Assets.h"
#include "OpxVistrelAdaptor/Creation/Geotags.h"
#include "OpxVistrelAdaptor/Creation/Operation.h"
#include "OpxVistrelAdaptor/Creation/SetupPacker.h"
#include "OpxVistrelAdaptor/Creation/SiteSource.h"
#include "OpxVistrelAdaptor/Creation/Sitemaps.h"
#include "OpxVistrelAdaptor/Folder/Names.h"
#include "OpxVistrelAdaptor/Folder/SWLocationXml.h"
#include "OpxVistrelAdaptor/Folder/WriteFailure.h"
#include "VistrelUtils/VornaProjectFileVistrelAdaptor.h"

#include <CoreUtils/Print.h>
#include <VornaProjectFile/Creator.h>

#include <algorithm>
#include <cstdlib>

namespace Tav::OpxVistrel {
namespace {

namespace fs = std::filesystem;
using namespace VistrelAdaptorUtils;

constexpr uint64_t ContentVersion = 2;

// The shares of the job's progress. The first is spent twice.
constexpr double PreparationShare = 0.05;
constexpr double SetupsShare = 0.6;
// 0.05 spent twice, 0.6 and 0.3 add up to 1, so a change to one share has to be made up for in
// another.
constexpr double FinalizeShare = 0.3;

/// A project file in the making.
struct NewProject
{
    fs::path path;
    // Declared before the two handles below, so it is destroyed after them.
    OpxFile::Creator creator{"VistrelToOpx"};
    ProjHier::Project project;
    ProjHier::Terrestrial terrestrial;

    // Has to succeed before `project` and `terrestrial` are used, as both are filled from the file
    // created here.
    Status Start(const std::string& name, const fs::path& workingFolder)
    {
        if (!creator.Create(path.native(), name, ContentVersion, workingFolder.native(), OpxFile::OpxFileType::Project)
                 .IsOk())
            return TAV_FAILURE_IN(CreationOperation, "Failed to create OPX project");
        if (!creator.GetProject(project).IsOk())
            return TAV_FAILURE_IN(CreationOperation, "Failed to access created OPX project");
        if (!project.GetTerrestrial(terrestrial).IsOk())
            return TAV_FAILURE_IN(CreationOperation, "Failed to get terrestrial object");
        return TAV_SUCCESS();
    }

    /// The steps pass over a file that they cannot store, since the file may be at fault. This tells whether the disk
    /// was, so that the job need not go on to a finalisation that is bound to fail.
    Status CheckWrites() const { return NamingTheFile(creator.CheckWrites()); }

    Status Finalize(ProgressReporter& progress)
    {
        // The variable replaces the built-in text whenever it is set. Set to nothing, it gives an
        // empty text, not the built-in one.
        const char* setting = std::getenv("OPXTOOLS_FINALIZE_TEXT");
        String text = setting ? setting : "zqv";
        InternalUtils::ExportOptions options = InternalUtils::DefaultExportOptions();
        options.Flag5 = options.Flag11 = options.Flag12 = true;
        options.Number35 = 2;

        const Status finalized = creator.Finalize(text, {}, false, options, progress);
        // Printed as the creator worded it; the caller gets the same message with the file named
        // in front.
        if (!finalized.IsOk())
            Print("Failed to finalize opx == %s\n", finalized.GetMessage());
        return NamingTheFile(finalized);
    }

    /// The creator's own message may speak of a scratch file only.
    Status NamingTheFile(Status status) const
    {
        if (!status.IsOk())
            status.Prepend((WriteFailureText(path) + ": ").c_str());
        return status;
    }
};

// A folder without the file is no failure and leaves the tables as they came. HasEntry also counts
// a dangling link, for which LoadXml gives null, so such a link fails the job and does not pass
// for an absent file.
Status ReadScanWorlds(const InputFolder& folder, ScanWorldTables& tables)
{
    if (!folder.HasEntry(FileName::SWLocation))
        return TAV_SUCCESS();
    const ObXmlNodePtr root = folder.LoadXml(FileName::SWLocation);
    if (!root)
        return TAV_FAILURE_IN(CreationOperation, "Failed to open SWLocation file");
    return PopulateScanWorldsRegnMap(root->getChildren(SWLocationXml::ScanWorld), tables);
}

Status PackSetups(const InputFolder& folder, const NewProject& target, ProgressUpdater& progress,
                  CreatedSetups& created)
{
    ScanWorldTables scanWorlds;
    TAV_TRY(ReadScanWorlds(folder, scanWorlds));
    progress.Advance(PreparationShare);

    // FindFolder does not follow links, so a link to a folder is not taken for a setup, whatever
    // the folder holds.
    const auto isSetupFolder = [&](const std::string& name) {
        const std::optional<InputFolder> candidate = folder.FindFolder(name);
        return candidate && candidate->HasEntry(FileName::CubemapMeta);
    };
    // List sorts the names, so setups are packed in the same order whatever order the file system
    // gives them in.
    const std::vector<std::string> names = folder.List();
    const auto count = std::count_if(names.begin(), names.end(), isSetupFolder);
    // Returning here also keeps the division below from having a zero divisor.
    if (count == 0)
        return TAV_FAILURE_IN(CreationOperation,
                              "The specified folder for input data seems incorrect - no setup folders found");

    // With 4 setup folders, each gets 0.6 / 4 = 0.15 of the job's progress.
    SetupPacker packer(target.terrestrial, scanWorlds, progress, SetupsShare / static_cast<double>(count));
    for (const std::string& name : names)
    {
        if (isSetupFolder(name))
        {
            TAV_TRY(packer.Pack(InputFolder(folder / name)));
            // Asked after each setup, so that a failed write ends the job before the remaining
            // setups are packed.
            TAV_TRY(target.CheckWrites());
        }
        else if (std::error_code danglingLink; fs::is_directory(folder / name, danglingLink))
            Print("Missing cubemap meta file in folder %s\n", (folder / name).c_str());
    }
    // Reached only once all setup folders are packed; after a failure the caller's `created` is
    // left as it was.
    created = packer.GetCreated();
    return TAV_SUCCESS();
}

// A failure is printed here as well as returned, and the steps after it are not tried. The last
// line prints 1 for success and 0 for failure.
Status PackSite(const InputFolder& folder, const SiteSource& site, const CreatedSetups& setups,
                const ProjHier::Project& project)
{
    Print("Creating Geotags and Assets\n");
    if (const Status created = CreateGeotagsAndAssets(folder, project, setups); !created.IsOk())
    {
        Print("Failed to create Geotags and assets -- %s", created.GetMessage());
        return created;
    }
    if (const Status added = AddAssets(folder, project); !added.IsOk())
    {
        Print("Failed to add assets -- %s", added.GetMessage());
        return added;
    }

    Print("Creating Sitemaps and Hyperlinks\n");
    const Status created = CreateSitemapsAndHyperlinks(folder, setups, project, site.maps);
    Print("status = %d\n", created.IsOk());
    return created;
}

} // namespace

Status VornaProjectFileVistrelAdaptor::CreateOpxFileFromVistrelFolder(const char* vistrelFolder,
                                                                      const char* outputFolder,
                                                                      const char* projectFilePath,
                                                                      const char* temporaryFolder)
{
    ProgressReporter progress;
    return CreateOpxFileFromVistrelFolder(vistrelFolder, outputFolder, projectFilePath, temporaryFolder, progress);
}

// The first two paths are required. Without `projectFilePath` the file goes into the output
// folder, named after the site's project; with a null or empty `temporaryFolder` the scratch files
// go to "temp" in the output folder.
Status VornaProjectFileVistrelAdaptor::CreateOpxFileFromVistrelFolder(const char* vistrelFolder,
                                                                      const char* outputFolder,
                                                                      const char* projectFilePath,
                                                                      const char* temporaryFolder,
                                                                      ProgressReporter& progress)
{
    ProgressUpdater updater(progress);
    if (!vistrelFolder || !*vistrelFolder)
        return TAV_FAILURE(vistrelFolder ? "empty vistrel folder path" : "null vistrel folder path");
    if (!outputFolder || !*outputFolder)
        return TAV_FAILURE(outputFolder ? "empty output folder string" : "null output folder path");
    // create_directory makes one level only, so the parent has to exist. It returns false when the
    // folder has appeared since the first check, and is_directory then accepts that case.
    const fs::path output = outputFolder;
    // Another job may be making the same folder.
    if (!fs::exists(output) && !fs::create_directory(output) && !fs::is_directory(output))
        return TAV_FAILURE("Failed to create output folder for opx file");

    updater.Advance(PreparationShare);
    const InputFolder folder(vistrelFolder);
    SiteSource site;
    TAV_TRY(ReadSiteSource(folder, fs::path(TextRef(projectFilePath).View()).filename(), site));

    // The project's name comes from the upload, and must not choose where the file goes.
    NewProject target{projectFilePath ? projectFilePath : output / MakePlainName(site.projectName)};
    TAV_TRY(target.Start(site.projectName, temporaryFolder && *temporaryFolder ? temporaryFolder : output / "temp"));

    CreatedSetups setups;
    TAV_TRY(PackSetups(folder, target, updater, setups));
    if (const Status packed = PackSite(folder, site, setups, target.project); !packed.IsOk())
    {
        // A failed write may be what made the step fail, so it is reported in place of the step's
        // own failure.
        TAV_TRY(target.CheckWrites());
        return packed;
    }

    ProgressReporter finalizeProgress = updater.CreateSubReporter(FinalizeShare);
    const Status finalized = target.Finalize(finalizeProgress);
    // Done is set even when finalising failed; only the returned status tells the two apart.
    updater.SetDone();
    return finalized;
}

} // namespace Tav::OpxVistrel
