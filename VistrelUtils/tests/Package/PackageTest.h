#pragma once

#include "VistrelUtils/Brevo480VistrelAdaptor.h"

#include <CoreUtils/Print.h>
#include <ObXml/ObXmlDocument.h>
#include <Support/Files.h>
#include <Support/StatusChecks.h>

#include <gmock/gmock.h>

#include <set>

namespace Tav::Brevo480Vistrel {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Testing::ReadFile;
using Testing::WriteFile;

/// A hand-written package, which starts with a site map and no setups, and the folder that it is converted to.
class PackageTest : public testing::Test
{
protected:
    PackageTest()
    {
        WriteFile(m_package / "sitemap.json", "{}");
        WriteFile(m_package / "sitemap.png", "the map");
        fs::create_directories(m_package / "objects/setups");
        WriteSetups("");
    }

    void WriteSetups(const std::string& setupObjects, int jobType = 1)
    {
        WriteFile(m_package / "metadata.json", R"({"job": {"name": "Job", "type": )" + std::to_string(jobType) +
                                                   R"(}, "setups": [)" + setupObjects + "]}");
    }

    /// Converts into an empty folder each time.
    Status Convert()
    {
        fs::remove_all(m_target);
        return ConvertInto(m_target);
    }

    Status ConvertInto(const fs::path& target)
    {
        m_printed.clear();
        const PrintDiversion diversion(m_printed);
        return Brevo480VistrelAdaptor(m_package.c_str(), target.c_str()).ExtractVistrelData();
    }

    /// The element that a row of first children leads to in a file of the result. Throws when there is none.
    ObXmlNodePtr Element(const fs::path& file, std::initializer_list<const char*> names = {}) const
    {
        ObXmlNodePtr node = loadObXmlDocument(m_target / file)->getRootNode();
        for (const char* name : names)
            node = node ? node->getChild(name) : nullptr;
        return node ? node : throw std::runtime_error("No such element in " + file.string());
    }

    /// For each child of that name, the values of the attributes, joined by '|'.
    static std::vector<std::string> Rows(const ObXmlNodePtr& parent, const char* child,
                                         std::initializer_list<const char*> attributes)
    {
        std::vector<std::string> rows;
        for (const ObXmlNodePtr& node : parent->getChildren(child))
        {
            std::string row;
            for (const char* attribute : attributes)
                row += "|" + node->getAttribute(attribute, "-");
            rows.push_back(row.substr(1));
        }
        return rows;
    }

    static std::set<std::string> Listing(const fs::path& folder)
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename());
        return names;
    }

    Testing::TempFolder m_root;
    fs::path m_package = m_root / "package";
    fs::path m_target = m_root / "viewer";
    std::string m_printed;
};

} // namespace Tav::Brevo480Vistrel
