/*
 * Checks that building a project file is all or nothing: either the finished file replaces what
 * was at the destination, or the older file stays and the working folder is left empty. Failures
 * are provoked by file size limits, a vanished working folder, an oversized name and a killed
 * process. An error met early must still surface in Finalize, even when the caller ignored it.
 * ExpectNothingLeft destroys the builder, so it comes after the last use of it.
 */
#include "ProjectFileTest.h"

#include <Support/Limits.h>

#include <sys/stat.h>

namespace Tav::OpxFile {
namespace {

namespace fs = std::filesystem;

/// An older file lies at the destination.
class Creation : public ProjectFileTest
{
protected:
    // Runs after the fixture's members are constructed, so the builder already exists when the
    // older file appears.
    void SetUp() override { WriteFile(path, "older"); }

    void ExpectNothingLeft()
    {
        // A project still held by a caller must not keep the working files alive once the builder
        // is gone.
        const ProjHier::Project outlivesTheCreator = builder->GetProject();
        builder.reset();
        EXPECT_EQ(ReadFile(path), "older");
        // The listing descends into the working folder, so anything left inside it would show up
        // as a further entry.
        EXPECT_THAT(std::vector<fs::path>(fs::recursive_directory_iterator(folder.Path()), {}),
                    testing::UnorderedElementsAre(path, folder / "work"));
    }

    Status Create(Creator& creator, const fs::path& file, const fs::path& workingFolder) const
    {
        return creator.Create(file.string(), "Name", 2, workingFolder.string(), OpxFileType::Project);
    }
};

TEST_F(Creation, ThatIsAbandonedLeavesNothing)
{
    const DataAccessHandle stillOpen = Pano(builder->AddSetup("A"), "hdr", "wb");
    AppendBytes(stillOpen, "pixels");
    ExpectNothingLeft();
}

TEST_F(Creation, FailsForAnEarlierWriteThatNobodyLookedAt)
{
    {
        const DataAccessHandle handle = Pano(builder->AddSetup("A"), "hdr", "wb");
        // The limit ends with this block, before Finalize runs. Finalize therefore fails only
        // because the earlier write's failure was remembered.
        const Testing::FileSizeLimit limit(1000);
        EXPECT_EQ(handle->Write(0, 2000, Pattern(2000).data()), 0u);
    }
    EXPECT_THAT(builder->Finalize().GetMessage(), HasSubstr("File too large"));
    ExpectNothingLeft();
}

TEST_F(Creation, FailsForAResourceThatCouldNotBeBegun)
{
    const Setup setup = builder->AddSetup("A");
    fs::remove_all(folder / "work");
    // The folder is made anew because ExpectNothingLeft expects to find it, empty.
    fs::create_directory(folder / "work");
    EXPECT_THROW(Pano(setup, "hdr", "wb"), std::runtime_error);
    EXPECT_THAT(builder->Finalize().GetMessage(), HasSubstr("Could not create"));
    ExpectNothingLeft();
}

TEST_F(Creation, FailsForAnObjectThatCouldNotBeStored)
{
    // The throw can be swallowed by a caller, so Finalize must fail as well instead of delivering
    // a project without this setup.
    EXPECT_THROW(builder->AddSetup(std::string(70'000, 'x')), std::runtime_error);
    EXPECT_THAT(builder->Finalize().GetMessage(), HasSubstr("Could not store the Setup"));
    ExpectNothingLeft();
}

TEST_F(Creation, FailsWhenTheDiskFillsAtTheEnd)
{
    AppendBytes(Pano(builder->AddSetup("A"), "hdr", "wb"), Pattern(2000));
    // The header takes 112 bytes and the resource 2000, so the catalogue starts at 2112, and a
    // limit of 2200 is reached inside it.
    for (const rlim_t room : {1000, 2200}) // Within the resource, and within the catalogue.
    {
        // The comma keeps the temporary limit in force until Finalize has returned and lifts it at
        // the end of the statement.
        const Status status = (Testing::FileSizeLimit(room), builder->Finalize());
        EXPECT_THAT(status.GetMessage(), HasSubstr("File too large"));
    }
    ExpectNothingLeft();
}

TEST_F(Creation, ThatIsKilledLeavesNoProject)
{
    AppendBytes(Pano(builder->AddSetup("A"), "hdr", "wb"), Pattern(2000));
    const auto dieWhileWriting = [&] {
        const Testing::FileSizeLimit limit(1000);
        // SIGKILL cannot be caught, so no destructor or handler gets to tidy up. This happens in
        // the child process of the death test; the parent then looks at what the child left.
        std::signal(SIGXFSZ, [](int) { std::raise(SIGKILL); });
        builder->Finalize().IgnoreFailure();
    };
    EXPECT_EXIT(dieWhileWriting(), testing::KilledBySignal(SIGKILL), "");

    EXPECT_EQ(ReadFile(path), "older");
    for (const fs::path& left : fs::directory_iterator(folder.Path()))
        EXPECT_FALSE(ReadFile(fs::is_regular_file(left) ? left : path).starts_with("OPXPROJ")) << left;
}

TEST_F(Creation, SharesItsWorkingFolderAndReplacesTheOlderFile)
{
    AppendBytes(Pano(builder->AddSetup("A"), "hdr", "wb"), "first");
    {
        // Both builders are alive at once, and this one finishes and cleans up first. Were it to
        // sweep the whole working folder, the content of the first would be lost.
        Testing::ProjectBuilder other(folder / "other");
        AppendBytes(Pano(other.AddSetup("A"), "hdr", "wb"), "second");
        ASSERT_OK(other.Finalize());
    }
    EXPECT_EQ(ReadBytes(Pano(Testing::SetupsOf(Reopen())[0], "hdr", "rb")), "first");
    EXPECT_EQ(ReadBytes(Pano(Testing::SetupsOf(Testing::OpenProject(folder / "other"))[0], "hdr", "rb")), "second");
    EXPECT_TRUE(fs::is_empty(folder / "work"));
}

TEST_F(Creation, ChecksItsPathsFirstAndKeepsTheFinalTextToItself)
{
    Creator creator("Test");
    ProjHier::Project project;
    // The refused destinations are an empty path, one in a missing folder, a folder and a pipe.
    // The last refusal is for a working folder that is really a file.
    EXPECT_FALSE(Create(creator, "", folder / "work").IsOk());
    EXPECT_FALSE(Create(creator, folder / "missing/a.opx", folder / "work").IsOk());
    EXPECT_FALSE(Create(creator, folder.Path(), folder / "work").IsOk());
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(Create(creator, folder / "pipe", folder / "work").IsOk());
    // Removed so that the listing in ExpectNothingLeft finds only what it expects.
    fs::remove(folder / "pipe");
    EXPECT_FALSE(Create(creator, folder / "a.opx", path).IsOk());
    EXPECT_FAILS_WITH(creator.GetProject(project), "No project file is being built.");
    ExpectNothingLeft();

    String text = "the final text";
    ProgressReporter progress;
    progress.Enable();
    // Neither level of this working folder exists yet, so Create has to succeed without it.
    ASSERT_OK(Create(creator, path, folder / "deep/er"));
    ASSERT_OK(creator.Finalize(text, {}, false, {}, progress));
    EXPECT_DOUBLE_EQ(progress.GetProgress(), 1);
    EXPECT_OK(Open());
    EXPECT_THAT(ReadFile(path), testing::Not(HasSubstr("final text")));
}

} // namespace
} // namespace Tav::OpxFile
