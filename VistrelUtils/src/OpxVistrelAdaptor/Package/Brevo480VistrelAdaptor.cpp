/*
 * Drives the conversion of a package folder into a target folder. The target is checked first,
 * then the metadata and the site map are read, and then each setup folder is processed under the
 * id that its name gives. The output folders are all named and made before the first setup is
 * processed, since the layers are written into them. Most steps give a Status that ends the run at
 * the first failure, but the filesystem calls used here throw on errors of the system.
 */
#include "AdaptorImpl.h"
#include "OpxVistrelAdaptor/Folder/Names.h"

#include <CoreUtils/Print.h>
#include <InternalUtils/FolderListing.h>

#include <set>

namespace Tav::Brevo480Vistrel {

namespace fs = std::filesystem;

Brevo480VistrelAdaptor::Brevo480VistrelAdaptor(const char* sourceFolder, const char* targetFolder)
    : m_impl(new Impl{.sourceFolder = PackageFolder(sourceFolder), .targetFolder = targetFolder})
{}

// Defaulted here and not in the class, as `Impl` is a complete type only where AdaptorImpl.h is
// included.
Brevo480VistrelAdaptor::~Brevo480VistrelAdaptor() = default;

Status Brevo480VistrelAdaptor::ExtractVistrelData()
{
    // A file in the folder's place is as unusable as a folder that cannot be made.
    const fs::file_status target = fs::status(m_impl->targetFolder);
    // `create_directory` makes one level only, so the parent of the target must exist.
    if (fs::exists(target) ? !fs::is_directory(target) : !fs::create_directory(m_impl->targetFolder))
        return TAV_FAILURE("Failed to create target directory");
    if (!fs::is_empty(m_impl->targetFolder))
        return TAV_FAILURE("Target directory not empty");

    SetupMetadataMap setups;
    SetupLayersMap layers;
    Print("Reading metadata\n");
    TAV_TRY(m_impl->ReadMetadata(m_impl->sourceFolder / "metadata.json", setups, layers));
    TAV_TRY(m_impl->ReadSitemapProjection(m_impl->sourceFolder / "sitemap.json"));
    Print("Processing setups\n");
    TAV_TRY(m_impl->ProcessSetupsData(layers, setups));
    return TAV_SUCCESS();
}

Status Brevo480VistrelAdaptor::Impl::ProcessSetupsData(const SetupLayersMap& layers, SetupMetadataMap& setups) const
{
    const fs::path setupsFolder = sourceFolder / "objects/setups";
    if (!sourceFolder.Has(setupsFolder))
        return TAV_FAILURE("Specified Brevo 480 package folder does not have setups folder-- " + setupsFolder.string());

    // This can come before `CreateSetupFolders` because geotags use a setup's `name` and not its
    // `folderName`.
    if (hasGeotags)
        TAV_TRY(WriteGeotagsFiles(setups));

    // The set sorts the paths, so the order of processing, and with it which failure comes first,
    // does not depend on the order of the listing.
    std::set<fs::path> folders;
    for (const InternalUtils::FolderEntry& entry : InternalUtils::ListFolder(setupsFolder))
        if (entry.isDirectory)
            folders.insert(entry.path);

    CreateSetupFolders(setups);
    for (const fs::path& folder : folders)
    {
        const std::string id = folder.stem().string();
        // `at` throws for a folder whose stem is missing from either map. A setup in the maps
        // without a folder is not visited here.
        TAV_TRY(ProcessSetupData(folder, setups.at(id), layers.at(id)));
    }

    Print("Writing CubeMapMetadatas\n");
    TAV_TRY(WriteCubemapMetadatas(setups, layers));
    return TAV_SUCCESS();
}

void Brevo480VistrelAdaptor::Impl::CreateSetupFolders(SetupMetadataMap& setups) const
{
    std::vector<std::string> names;
    for (const auto& [id, setup] : setups)
        names.push_back(setup.name);
    VistrelAdaptorUtils::MakeFolderNamesUnique(names);

    // The names were collected in the map's order, and the map's keys have not changed since, so
    // walking both together gives each setup its own name back.
    auto name = names.begin();
    for (auto& [id, setup] : setups)
    {
        setup.folderName = std::move(*name++);
        fs::create_directory(targetFolder / setup.folderName);
    }
}

Status Brevo480VistrelAdaptor::Impl::ProcessSetupData(const Path& setupFolder, SetupMetadata& setup,
                                                      const LayerPropertiesMap& layers) const
{
    if (!sourceFolder.Has(setupFolder))
        return TAV_FAILURE("Setup folder " + setupFolder.string() + " does not exist");

    Print("Getting Chromatic adaptation\n");
    // Set beforehand because the failure of the next call is ignored and tone mapping uses the
    // matrix either way. Identity leaves colours as they are.
    setup.adaptation.setIdentity();
    GetChromaticAdaptation(setupFolder / "definition.xml", setup, setup.adaptation).IgnoreFailure();

    Print("Processing layers\n");
    return ProcessSetupLayers(setupFolder / "cubefaces", setup, layers);
}

} // namespace Tav::Brevo480Vistrel
