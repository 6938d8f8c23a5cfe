#pragma once

#include <CoreUtils/Status.h>
#include <ObXml/ObXmlNode.h>
#include <ProjectHierarchy/Pose.h>

#include <map>

namespace Tav::OpxVistrel {

/// The "ScanWorld" elements of SWLocation.xml, each of which gives a setup its pose. The first of a name counts.
struct ScanWorldTables
{
    std::map<std::string, ObXmlNodePtr> RegistrationsByFolderName;
    std::map<std::string, ObXmlNodePtr> RegistrationsByScanName; ///< Empty when no element has a name.
    std::map<std::string, std::string> ScanNamesByFolderName;
};

/// In an older file, which names no folders, they are worked out from the scan names. A failure changes nothing.
Status PopulateScanWorldsRegnMap(const std::vector<ObXmlNodePtr>& scanWorlds, ScanWorldTables& tables);

/// The registration of the setup in `folderName`, or null. `name` is its scan name; in a file that knows folders only,
/// it may become the folder's.
ObXmlNodePtr FindRegistration(const ScanWorldTables& tables, const std::string& folderName, std::string& name);

/// Throws for an attribute that does not begin with a number.
Status ReadRegistrationPose(const ObXmlNode& registration, ProjHier::Pose& pose);

/// Older folders carry the cleaned folder name where the scan name belongs. This gives the real one back.
std::string RepairSetupName(const ScanWorldTables& tables, const std::string& name);

} // namespace Tav::OpxVistrel
