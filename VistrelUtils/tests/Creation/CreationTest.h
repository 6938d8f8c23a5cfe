#pragma once

#include <Images/Pictures.h>
#include <Projects/ProjectContent.h>
#include <Support/CapturedOutput.h>
#include <Support/StatusChecks.h>

#include <ImageIO/CubemapReader.h>
#include <VistrelUtils/VornaProjectFileVistrelAdaptor.h>

#include <gmock/gmock.h>

namespace Testing {

/// A viewer folder to write by hand, and then to pack. `outside` is for files that must stay out of the project.
class CreationTest : public testing::Test
{
protected:
    struct SetupXml
    {
        std::string name;
        std::string inRoot;
        std::string inScanMeta;
        std::string inPanoramaMeta;
        std::string levels;
    };

    static std::string Element(const std::string& name, const std::string& content, const std::string& attributes = "")
    {
        return '<' + name + ' ' + attributes + '>' + content + "</" + name + '>';
    }

    /// One element per face, which names the file `prefix` + face + `suffix`.
    static std::string Faces(const std::string& prefix, const std::string& suffix, const std::string& element = "ox:")
    {
        std::string faces;
        int face = 0;
        for (const char* name : {"Left", "Front", "Right", "Back", "Top", "Bottom"})
            faces += Element(element + name, prefix + std::to_string(face++) + suffix);
        return faces;
    }

    /// The full-size level of a layer.
    static std::string Level(const std::string& element, const std::string& prefix, const std::string& suffix)
    {
        return Element(element, Faces(prefix, suffix), "level='0' resolution='32'");
    }

    void Write(const std::filesystem::path& name, std::string_view bytes) const { WriteFile(root / name, bytes); }

    /// The setup's uid is "uid-" and its folder's name.
    void AddSetup(const std::string& folderName, const SetupXml& xml) const
    {
        Write(folderName + "/CubeMapMeta.xml",
              Element("Opxtav:CubeMap",
                      Element("Opxtav:Uid", "uid-" + folderName) +
                          Element("Opxtav:ScanMeta", Element("Opxtav:scanName", xml.name) + xml.inScanMeta) +
                          Element("Opxtav:PanoramaMeta", xml.inPanoramaMeta) + xml.inRoot,
                      "xmlns:Opxtav='urn:a'"));
        Write(folderName + "/CubeMapLod.xml",
              Element("ox:Dataset", Element("ox:Cubemaps2", xml.levels), "xmlns:ox='urn:b'"));
    }

    void AddSetup(const std::string& name) const { AddSetup(name, {name}); }

    /// On success `project` and `setups` are those of the new file, the setups in the order of their creation.
    Tav::Status Pack()
    {
        CapturedOutput output;
        const Tav::Status status =
            adaptor.CreateOpxFileFromVistrelFolder(root.c_str(), file.parent_path().c_str(), file.c_str(), "");
        printed = output.Take();
        if (status.IsOk())
        {
            project = OpenProject(file);
            setups = SetupsOf(project);
            std::sort(setups.begin(), setups.end(), [](auto& a, auto& b) { return a.GetId() < b.GetId(); });
        }
        return status;
    }

    /// Empty when the setup has no such layer, or none that can be read.
    static Tav::Cubemap ReadLayer(const Tav::ProjHier::Setup& setup, const char* layer)
    {
        Tav::DataAccessHandle handle;
        Tav::ImageIO::CubemapReader reader;
        Tav::Cubemap cube;
        if (setup.GetPanoAccessHandle(layer, handle, "rb").IsOk() && reader.Open(handle).IsOk())
            Must(reader.Read({}, cube));
        return cube;
    }

    TempFolder folder;
    std::filesystem::path root = folder / "Plant 4";
    std::filesystem::path file = folder / "out/site.opx";
    const std::filesystem::path outside = folder / "outside";
    Tav::OpxVistrel::VornaProjectFileVistrelAdaptor adaptor{"", ""};

    std::string printed;
    Tav::ProjHier::Project project;
    std::vector<Tav::ProjHier::Setup> setups;
};

} // namespace Testing
