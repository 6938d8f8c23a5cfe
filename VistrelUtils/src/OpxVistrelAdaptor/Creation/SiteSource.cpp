#include "OpxVistrelAdaptor/Creation/SiteSource.h"

#include "OpxVistrelAdaptor/Creation/Operation.h"
#include "OpxVistrelAdaptor/Creation/Repairs.h"
#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/JsonDocument.h"
#include "OpxVistrelAdaptor/Folder/SitesInfoXml.h"

#include <Poco/JSON/JSONException.h>
#include <Poco/JSON/Object.h>

#include <fstream>

namespace Tav::OpxVistrel {
namespace {

namespace fs = std::filesystem;
using namespace VistrelAdaptorUtils;

constexpr const char* SitePage = "SiteMap.htm";
constexpr const char* SitePageCopy = "SiteMap.htm-Copy";
constexpr const char* NameMapping = "FolderNamesMappingInfo.json";

/// The title of a page whose author chose none.
constexpr const char* StockTitle = "Site Map";

Status ReadSitesInfo(const InputFolder& folder, const std::string& projectFileName, SiteSource& site)
{
    if (folder.HasFile(FileName::SitesInfo))
        TAV_TRY(PreprocessXmlFile(folder / FileName::SitesInfo));
    const ObXmlNodePtr root = folder.LoadXml(FileName::SitesInfo);
    if (!root)
        return TAV_FAILURE_IN(CreationOperation, "Failed to open SitesInfo file");

    site = {projectFileName.substr(0, projectFileName.rfind('.')), root->getChildren(SitesInfoXml::Map)};
    return TAV_SUCCESS();
}

Status ReadSitePage(const InputFolder& folder, SiteSource& site)
{
    ObXmlNodePtr root;
    if (folder.HasFile(SitePage))
    {
        // Removed rather than overwritten: it could be a link.
        fs::remove(folder / SitePageCopy);
        fs::copy_file(folder / SitePage, folder / SitePageCopy);
        TAV_TRY(PreprocessHtmlFile(folder / SitePageCopy));
        root = folder.LoadXml(SitePageCopy);
    }
    if (!root)
        return TAV_FAILURE_IN(CreationOperation, "Failed to open SiteMap file");

    if (const ObXmlNodePtr head = root->getChild("head"))
        site.projectName = head->getChildText("title");
    if (const ObXmlNodePtr body = root->getChild("body"))
        site.maps = body->getChildren(SitesInfoXml::Map);
    return TAV_SUCCESS();
}

/// Leaves the name alone when the file gives the site none. Throws for a value of the wrong type.
Status ReadMappedName(const InputFolder& folder, std::string& name)
{
    std::ifstream in;
    if (folder.HasFile(NameMapping))
        in.open(folder / NameMapping, std::ios::binary);
    if (!in.is_open())
        return TAV_FAILURE_IN(CreationOperation, "Failed to open FolderNamesMappingInfo.json file");

    Poco::Dynamic::Var document;
    try
    {
        if (in.peek() != EOF)
            document = ParseJsonDocument(in);
    }
    catch (const Poco::JSON::JSONException& error)
    {
        return TAV_FAILURE_IN(CreationOperation,
                              "Failed to parse json in FolderNamesMappingInfo.json. " + error.message());
    }
    if (document.isEmpty())
        return TAV_FAILURE_IN(CreationOperation, "Empty file stream - FolderNamesMappingInfo.json");

    const auto top = document.extract<Poco::JSON::Object::Ptr>();
    if (!top->has("site"))
        return TAV_FAILURE_IN(CreationOperation, "FolderNamesMappingInfo.json doesn't have Site Info");
    if (const auto site = top->get("site").extract<Poco::JSON::Object::Ptr>(); site->has("name"))
        name = site->get("name").toString();
    return TAV_SUCCESS();
}

/// A backslash separates only in a path that has no slash.
std::string LastPart(const std::string& path)
{
    return path.substr(path.rfind(path.find('/') != std::string::npos ? '/' : '\\') + 1);
}

} // namespace

Status ReadSiteSource(const InputFolder& folder, const std::string& projectFileName, SiteSource& site)
{
    if (folder.HasEntry(FileName::SitesInfo))
        TAV_TRY(ReadSitesInfo(folder, projectFileName, site));
    else if (folder.HasEntry(SitePage))
        TAV_TRY(ReadSitePage(folder, site));

    if (!site.projectName.empty() && site.projectName != StockTitle)
        return TAV_SUCCESS();
    if (folder.HasEntry(NameMapping))
        return ReadMappedName(folder, site.projectName);
    site.projectName = LastPart(folder.Path());
    return TAV_SUCCESS();
}

} // namespace Tav::OpxVistrel
