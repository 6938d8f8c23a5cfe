/*
 * Finds the "ScanWorld" element that belongs to a setup folder and reads the setup's pose from it.
 * The tables must be filled first, since the search and the repair of names both work on them. The
 * element that the search returns is then what the pose is read from.
 */
#include "OpxVistrelAdaptor/Creation/Registrations.h"

#include "OpxVistrelAdaptor/Creation/Numbers.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/Names.h"
#include "OpxVistrelAdaptor/Folder/SWLocationXml.h"
#include "OpxVistrelAdaptor/Folder/SplitStream.h"

#include <numbers>
#include <sstream>

namespace Tav::OpxVistrel {
namespace {

using namespace VistrelAdaptorUtils;

// Removes the first such mark wherever it stands, so "Hall (Leveled) 2" becomes "Hall 2".
std::string WithoutLeveled(std::string name)
{
    constexpr std::string_view Leveled = " (Leveled)";
    if (const size_t at = name.find(Leveled); at != std::string::npos)
        name.erase(at, Leveled.size());
    return name;
}

ObXmlNodePtr Lookup(const std::map<std::string, ObXmlNodePtr>& registrations, const std::string& name)
{
    const auto found = registrations.find(name);
    return found == registrations.end() ? nullptr : found->second;
}

// The map is sorted, so the first match in name order wins: for "Hall", "A_Hall" comes before
// "B_Hall". An empty part matches the first entry.
ObXmlNodePtr LookupByPart(const std::map<std::string, ObXmlNodePtr>& registrations, const std::string& part)
{
    for (const auto& [name, registration] : registrations)
        if (name.find(part) != std::string::npos)
            return registration;
    return nullptr;
}

Status ReadVector(const ObXmlNode& registration, const char* attribute, ProjHier::Vector3& vector)
{
    const std::string text = registration.getAttribute(attribute, "0.0, 0.0, 0.0");
    std::istringstream in(text);
    std::vector<std::string> parts;
    // One comma anywhere makes the comma the separator, and otherwise it is the semicolon. Blanks
    // after a separator do not matter, because the number parser skips them, and parts beyond the
    // third are ignored.
    SplitStream(in, text.find(',') != std::string::npos ? ',' : ';', parts);
    if (parts.size() < vector.size())
        return TAV_FAILURE(std::string("A \"") + attribute + "\" in " + FileName::SWLocation +
                           " has fewer than three parts: " + text);
    std::transform(parts.begin(), parts.begin() + vector.size(), vector.begin(), LeadingNumber<double>);
    return TAV_SUCCESS();
}

} // namespace

// The first pass only collects names and the second fills the tables, so an element with neither
// name cannot leave them half filled.
Status PopulateScanWorldsRegnMap(const std::vector<ObXmlNodePtr>& scanWorlds, ScanWorldTables& tables)
{
    std::vector<std::string> folderNames, scanNames;
    bool anyLacksFolder = false, anyHasName = false;
    for (const ObXmlNodePtr& scanWorld : scanWorlds)
    {
        const std::string folder = scanWorld->getAttribute(SWLocationXml::Dir);
        const std::string name = scanWorld->getAttribute(SWLocationXml::Name);
        if (folder.empty() && name.empty())
            return TAV_FAILURE("Unable to find scan name in SwLocation.xml file");
        anyLacksFolder |= folder.empty();
        anyHasName |= !name.empty();
        // Either name stands in for the other. A scan "Hall (Leveled)" without a folder gets the
        // folder name "Hall" and keeps its full scan name.
        folderNames.push_back(WithoutLeveled(folder.empty() ? name : folder));
        scanNames.push_back(name.empty() ? folderNames.back() : name);
    }
    if (anyLacksFolder)
        MakeFolderNamesUnique(folderNames);

    // The lists and the elements share one index, so their order must not change in between.
    // `emplace` keeps the entry that is already there, which is why the first of a name counts.
    for (size_t i = 0; i < scanWorlds.size(); ++i)
    {
        tables.RegistrationsByFolderName.emplace(folderNames[i], scanWorlds[i]);
        tables.ScanNamesByFolderName.emplace(folderNames[i], scanNames[i]);
        if (anyHasName)
            tables.RegistrationsByScanName.emplace(scanNames[i], scanWorlds[i]);
    }
    return TAV_SUCCESS();
}

// Tries the exact folder name, then the name, and last either a folder name that contains the scan
// name or the table of scan names.
ObXmlNodePtr FindRegistration(const ScanWorldTables& tables, const std::string& folderName, std::string& name)
{
    const auto& byFolderName = tables.RegistrationsByFolderName;
    // Kept because `name` may be overwritten below, while the search by part still needs the
    // original.
    const std::string scanName = name;
    const bool goesByFolder = tables.RegistrationsByScanName.empty() && !byFolderName.contains(scanName);
    // This happens before any lookup, so the caller's name changes even when no registration is
    // found.
    if (goesByFolder)
        name = std::filesystem::path(folderName).stem();

    // The folder comes first, since setups may share a name.
    for (const std::string& key : {folderName, name})
        if (ObXmlNodePtr registration = Lookup(byFolderName, key))
            return registration;
    return goesByFolder ? LookupByPart(byFolderName, scanName) : Lookup(tables.RegistrationsByScanName, scanName);
}

Status ReadRegistrationPose(const ObXmlNode& registration, ProjHier::Pose& pose)
{
    double scalar = LeadingNumber<double>(registration.getAttribute(SWLocationXml::RotationAngle, "1.0"));
    // Any unit text other than the one for radians is taken as degrees, so 180 becomes pi. Without
    // a unit the angle is in radians.
    if (registration.getAttribute(SWLocationXml::RotationAngleUnit, SWLocationXml::RadiansText) !=
        SWLocationXml::RadiansText)
        scalar = scalar * std::numbers::pi / 180;

    ProjHier::Vector3 axis{};
    TAV_TRY(ReadVector(registration, SWLocationXml::RotationAxis, axis));
    pose.Rotation = {axis[0], axis[1], axis[2], scalar};
    return ReadVector(registration, SWLocationXml::Translation, pose.Position);
}

// Only a name that contains '_' and is also a known folder name is exchanged. If folder "Hall_1"
// belongs to scan "Hall 1 (Leveled)", then "Hall_1" gives "Hall 1".
std::string RepairSetupName(const ScanWorldTables& tables, const std::string& name)
{
    const auto found = tables.ScanNamesByFolderName.find(name);
    if (name.find('_') == std::string::npos || found == tables.ScanNamesByFolderName.end())
        return name;
    return WithoutLeveled(found->second);
}

} // namespace Tav::OpxVistrel
