#pragma once

#include "OpxVistrelAdaptor/Creation/InputFolder.h"

namespace Tav::OpxVistrel {

/// What the root of a viewer folder says about the site as a whole.
struct SiteSource
{
    std::string projectName;
    std::vector<ObXmlNodePtr> maps;
};

/// Reads SitesInfo.xml or, in a folder of the older kind, a repaired copy of SiteMap.htm, which stays in the folder.
/// With the first the project is named after its file, and with the second after the page's title; failing that,
/// FolderNamesMappingInfo.json or else the folder gives the name.
Status ReadSiteSource(const InputFolder& folder, const std::string& projectFileName, SiteSource& site);

} // namespace Tav::OpxVistrel
