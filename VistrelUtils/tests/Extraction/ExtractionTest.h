#pragma once

#include <Projects/ProjectContent.h>
#include <Support/CapturedOutput.h>
#include <Support/StatusChecks.h>
#include <Support/XmlText.h>
#include <VistrelUtils/VornaProjectFileVistrelAdaptor.h>

#include <gmock/gmock.h>

#include <set>

namespace Testing {

/// A project to fill through `builder`, and then to extract.
class ExtractionTest : public testing::Test
{
protected:
    using Names = std::set<std::string>;

    /// A setup that is on a site map of its own, and so gets a folder.
    Tav::ProjHier::Setup AddShownSetup(const std::string& name, const Tav::ProjHier::Pose& pose = {},
                                       const Tav::PropertyContainer& metadata = {})
    {
        Tav::ProjHier::Setup setup = builder.AddSetup(name, pose, metadata);
        AddSitemap(builder, {.SitemapName = "Map"}, {setup});
        return setup;
    }

    Tav::Status Extract()
    {
        Must(builder.Finalize());
        return ExtractFile();
    }

    /// For a test that has finalized the file, or replaced it.
    Tav::Status ExtractFile()
    {
        CapturedOutput output;
        const Tav::Status status =
            Tav::OpxVistrel::VornaProjectFileVistrelAdaptor(file.c_str(), root.c_str()).ExtractVistrelData();
        printed = output.Take();
        return status;
    }

    std::string Xml(const std::filesystem::path& name) const { return ReadXmlText(root / name); }

    Names FilesIn(const std::filesystem::path& subFolder, std::string_view containing = "") const
    {
        Names names;
        for (const auto& entry : std::filesystem::directory_iterator(root / subFolder))
            if (const std::string name = entry.path().filename(); name.find(containing) != std::string::npos)
                names.insert(name);
        return names;
    }

    TempFolder folder;
    const std::filesystem::path file = folder / "plant.opx";
    std::filesystem::path root = folder / "out/viewer";
    ProjectBuilder builder{file};
    std::string printed;
};

} // namespace Testing
