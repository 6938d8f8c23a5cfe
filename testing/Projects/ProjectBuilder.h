#pragma once

#include <ProjectHierarchy/Asset.h>
#include <VornaProjectFile/Creator.h>

#include <filesystem>

namespace Testing {

/// Throws std::runtime_error for a failure.
void Must(const Tav::Status& status);

/// A real project file in the making, with short ways to fill it and to put in what the client only reads.
/// What returns no status throws std::runtime_error when it fails.
class ProjectBuilder
{
public:
    /// The working folder is "work", beside the file.
    explicit ProjectBuilder(const std::filesystem::path& file, const char* name = "Sample");

    const Tav::ProjHier::Project& GetProject() const { return m_project; }
    const Tav::ProjHier::Terrestrial& GetTerrestrial() const { return m_terrestrial; }

    Tav::ProjHier::Setup AddSetup(const std::string& name, const Tav::ProjHier::Pose& pose = {},
                                  const Tav::PropertyContainer& metadata = {});

    // These give the new object's id.
    uint64_t AddAsset(Tav::ProjHier::AssetRec asset, std::string_view content);
    uint64_t AddUserCoordSystem(const std::string& name, const Tav::ProjHier::Pose& pose, bool makeActive);
    uint64_t AddControlCoordSystem(const Tav::ProjHier::ControlCoordSystemRec& system);

    void SetReportMetadata(const Tav::ProjHier::ReportMetadata& report);

    /// See `Tav::OpxFile::Protection`.
    Tav::Status Finalize(const Tav::PropertyContainer& protection = {});

private:
    Tav::OpxFile::Creator m_creator{"ProjectBuilder"};
    Tav::ProjHier::Project m_project;
    Tav::ProjHier::Terrestrial m_terrestrial;
};

Tav::ProjHier::Project OpenProject(const std::filesystem::path& file, const char* password = "");

/// In the order of the list.
std::vector<Tav::ProjHier::Setup> SetupsOf(const Tav::ProjHier::Project& project);

void AppendBytes(const Tav::DataAccessHandle& handle, std::string_view bytes);
std::string ReadBytes(const Tav::DataAccessHandle& handle);

} // namespace Testing
