#include "OpxVistrelAdaptor/Creation/SetupPacker.h"

#include "OpxVistrelAdaptor/Creation/Numbers.h"
#include "OpxVistrelAdaptor/Creation/Operation.h"
#include "OpxVistrelAdaptor/Creation/PointResources.h"
#include "OpxVistrelAdaptor/Creation/PreparedSetup.h"
#include "OpxVistrelAdaptor/Creation/SetupMarkups.h"
#include "OpxVistrelAdaptor/Creation/SetupMetadata.h"
#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"

#include <CoreUtils/Print.h>

namespace Tav::OpxVistrel {
namespace {

using namespace VistrelAdaptorUtils;
using ProjHier::Setup;
namespace Xml = CubemapMetaXml;

/// For either of a setup's two documents.
constexpr const char* NotLoaded = "Failed to open Cubemap meta file";

/// Finds an element that a setup cannot do without.
Status RequireChild(const ObXmlNode& parent, const char* name, const std::filesystem::path& file, ObXmlNodePtr& child)
{
    child = parent.getChild(name);
    if (!child)
        return TAV_FAILURE_IN(CreationOperation, std::string("Missing element ") + name + " in " + file.string());
    return TAV_SUCCESS();
}

/// False when the rest of the setup is to be skipped.
bool StorePointsAndDepth(const SetupFolder& folder, const Setup& setup, PreparedSetup& prepared)
{
    const char* path = folder.files.Path().c_str();
    prepared.checkingPointFiles.GiveBack().IgnoreFailure(); // It returns nothing, and throws again what it threw.

    Status depth;
    if (prepared.hasAllPointFiles)
    {
        Print("Writng Dat files\n");
        if (const Status written = WriteDatFilesForSetup(folder, setup); !written.IsOk())
        {
            Print("Failed to write dat files for setup %s: %s\n", path, written.GetMessage());
            return false;
        }
        Print("Writng Mask files\n");
        if (!WriteMaskFilesForSetup(folder, setup).IsOk())
            return false;
        Print("Writng Depth info\n");
        depth = StoreDepth(prepared.depth, setup);
    }
    else if (prepared.isPackage)
        depth = StoreDepth(prepared.depth, setup);

    if (!depth.IsOk())
        Print("Failed to write depth cubemap for setup %s: %s\n", path, depth.GetMessage());
    return depth.IsOk();
}

} // namespace

SetupPacker::SetupPacker(const ProjHier::Terrestrial& terrestrial, const ScanWorldTables& scanWorlds,
                         ProgressUpdater& progress, double sharePerSetup)
    : m_terrestrial(terrestrial), m_scanWorlds(scanWorlds), m_progress(progress),
      m_step(sharePerSetup / (PackedLayers.size() + 1))
{}

Status SetupPacker::Pack(const InputFolder& files)
{
    SetupFolder folder{files, files.LoadXml(FileName::CubemapMeta)};
    if (!folder.meta)
        return TAV_FAILURE_IN(CreationOperation, NotLoaded);

    Setup setup;
    TAV_TRY(CreateSetup(folder, setup));
    if (!setup.IsValid())
        return TAV_SUCCESS();

    const ObXmlNodePtr lod = files.LoadXml(FileName::CubemapLod);
    if (!lod)
        return TAV_FAILURE_IN(CreationOperation, NotLoaded);
    TAV_TRY(RequireChild(*lod, CubemapLodXml::LevelList, files / FileName::CubemapLod, folder.levelList));

    PreparedSetup prepared;
    PrepareSetup(folder, prepared);
    if (!StoreImageLayers(folder, setup, prepared) || !StorePointsAndDepth(folder, setup, prepared))
        return TAV_SUCCESS();
    return WriteMarkups(files, setup);
}

Status SetupPacker::CreateSetup(const SetupFolder& folder, Setup& setup)
{
    const std::filesystem::path file = folder.files / FileName::CubemapMeta;
    ObXmlNodePtr panoramaMeta, scanMeta, scanName;
    TAV_TRY(RequireChild(*folder.meta, Xml::PanoramaMeta, file, panoramaMeta));
    TAV_TRY(RequireChild(*folder.meta, Xml::ScanMeta, file, scanMeta));
    TAV_TRY(RequireChild(*scanMeta, Xml::ScanName, file, scanName));
    const ObXmlNodePtr version = panoramaMeta->getChild(Xml::Version);
    const bool isInSetupFrame = !version || LeadingNumber<double>(version->getText()) >= Xml::CurrentVersion;

    std::string name = scanName->getText();
    ProjHier::Pose pose;
    if (!m_scanWorlds.RegistrationsByFolderName.empty())
    {
        const ObXmlNodePtr registration = FindRegistration(m_scanWorlds, folder.files.Path().filename(), name);
        if (!registration)
        {
            Print("null scanworld, setup name = %s\n", name.c_str());
            return TAV_SUCCESS();
        }
        TAV_TRY(ReadRegistrationPose(*registration, pose));
    }
    name = RepairSetupName(m_scanWorlds, name);

    PropertyContainer metadata;
    if (isInSetupFrame)
        metadata.Set(MetadataKey::PanosAreInSetupFrame, true);
    AddOwnerInfoToMetadata(folder.meta->getChild(Xml::OwnerInfo), metadata).IgnoreFailure();
    TAV_TRY(AddPanoAndLodMetadata(panoramaMeta, scanMeta, metadata));
    const bool isUnstructured = !IsNotMobileScannerModel(scanMeta->getChildText(Xml::ScannerModel));

    const auto& [position, rotation] = pose;
    const Status created =
        m_terrestrial.CreateSetup(name, position, rotation, setup, metadata, "", isUnstructured, false);
    Print("setup name = %s, trans = %f, %f , %f rot = %f %f %f %f\n", name.c_str(), position[0], position[1],
          position[2], rotation[3], rotation[0], rotation[1], rotation[2]);
    TAV_TRY(created);

    const std::string uid = folder.meta->getChildText(Xml::Uid);
    m_created.ResourceIdsByUid.emplace(uid, setup.GetObjectResourceId());
    m_created.SetupIdsByUid.emplace(uid, setup.GetId());
    m_created.SetupPosesById.emplace(setup.GetId(), pose);
    m_created.SetupIdsByName[name].push_back(setup.GetId());
    return TAV_SUCCESS();
}

bool SetupPacker::StoreImageLayers(const SetupFolder& folder, const Setup& setup, PreparedSetup& prepared)
{
    for (size_t index = 0; index < PackedLayers.size(); ++index)
    {
        const char* layer = PackedLayers[index];
        const Status written =
            StoreCubemapForLayer(CubemapLodXml::LayerElement(layer), layer, folder, prepared.layers[index], setup);
        prepared.layers[index] = {}; // Its bytes are in the project now.
        if (!written.IsOk())
        {
            Print("Failed to write %s layer for setup %s: %s\n", layer, folder.files.Path().c_str(),
                  written.GetMessage());
            return false;
        }
        m_progress.Advance(m_step);
    }
    return true;
}

Status SetupPacker::WriteMarkups(const InputFolder& folder, const Setup& setup)
{
    Print("Writng Markups\n");
    if (folder.HasEntry(FileName::Snapshots))
    {
        if (m_binder.IsEmpty())
            TAV_TRY(m_terrestrial.GetMarkupBinder(m_binder));
        CreateSetupMarkups(setup, m_binder, folder).IgnoreFailure();
    }
    m_progress.Advance(m_step);
    return TAV_SUCCESS();
}

} // namespace Tav::OpxVistrel
