/*
 * Supplies the fixture these tests share: a temporary folder and a builder for one project file
 * inside it. A test fills the builder, then finalizes it or calls Reopen to read the result back.
 */
#pragma once

#include <VornaProjectFile/Reader.h>

#include <Projects/ProjectBuilder.h>
#include <Projects/Trees.h>
#include <Support/Files.h>
#include <Support/StatusChecks.h>

#include <gmock/gmock.h>

namespace Tav::OpxFile {

using ProjHier::SetupInternal;
using Testing::AppendBytes;
using testing::ElementsAre;
using testing::HasSubstr;
using Testing::Json;
using Testing::Pattern;
using Testing::ReadBytes;
using Testing::ReadFile;
using Testing::Tree;
using Testing::WriteFile;

/// A project in the making, in a folder of its own.
class ProjectFileTest : public testing::Test
{
protected:
    using Setup = ProjHier::Setup; // The test's base class has a member of this name.

    // Throws instead of returning a status, so that a handle can be used directly within an
    // expression.
    static DataAccessHandle Pano(const Setup& setup, std::string_view name, const char* mode)
    {
        DataAccessHandle handle;
        if (const Status opened = setup.GetPanoAccessHandle(name, handle, mode); !opened.IsOk())
            throw std::runtime_error(opened.GetMessage());
        return handle;
    }

    Status Open(const char* password = "") const { return Reader().Open(path.string(), password); }

    // The builder is destroyed before the file is opened, so a test must not use it afterwards.
    ProjHier::Project Reopen()
    {
        EXPECT_OK(builder->Finalize());
        builder.reset();
        return Testing::OpenProject(path);
    }

    // Declared before the builder, so the folder is removed only after the builder has let go of
    // its files.
    const Testing::TempFolder folder;
    const std::filesystem::path path = folder / "Straße 1.opx";
    std::optional<Testing::ProjectBuilder> builder{std::in_place, path, "Werk Süd"};
};

} // namespace Tav::OpxFile
