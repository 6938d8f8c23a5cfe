/*
 * Exercises the requests a project answers and the data handles it gives out, both while it is
 * being built and after it is reopened. The first tests expect exact refusals; the later ones
 * write, replace and read resources through several handles, threads and setups at once. Both
 * suite names are aliases of one fixture, so each test starts with a builder and folder of its
 * own. Reopen ends the building, so whatever needs a project open for changes must come before it.
 */
#include "ProjectFileTest.h"

#include <ProjectHierarchy/Sitemap.h>

#include <Support/Limits.h>

#include <thread>

namespace Tav::OpxFile {
namespace {

using namespace ProjHier;
using Requests = ProjectFileTest;
using Handles = ProjectFileTest;

TEST_F(Requests, WithAnUnknownCommandOrIdAreRefused)
{
    const Project& project = builder->GetProject();
    const ProjectLink link = project.GetLink();
    const uint64_t setupId = builder->AddSetup("A").GetId();
    // The two strange records are sound except for one reference: to a setup 5, and to a
    // background image 5. The plain map is created for real, to give the hyperlink below one end
    // that exists.
    SitemapRec map{.SitemapName = "M"}, strangeSetup{0, {{5, {}}}, "M"}, strangeImage{0, {}, "M", 0, 5};
    ASSERT_OK(Sitemap::Create(project, map));
    // An id of 0 is refused here, although CreateGeotag below takes a 0 for its setup or asset as
    // no reference.
    SitemapHyperlinkRec nowhere{0, map.SitemapId, 0};
    Geotag geotag;
    Setup setup;
    DataAccessHandle handle;

    // The requests run in the order of the list while the array is built; the loop afterwards only
    // compares what they returned.
    const std::pair<Status, std::string> refusals[] = {
        {link.Connection->Request("Dance", link.NewRequest()), "Unknown command 'Dance'."},
        {link.Connection->Request("GetSitemaps", Tree({{"ProjectId", 5}})), "The request is not for this project."},
        {link.Connection->GetAccessHandle({}, handle), "The request is not for this project."},
        {link.Connection->Request("GetSetups", link.NewRequest("TerrestrialId", 5)),
         "The project has no Terrestrial with the id 5."},
        {setup.CreateSetupCommon(link, "Track", 5, SetupRec(), false), "The project has no Track with the id 5."},
        {project.CreateGeotag({}, {}, "", 5, 0, geotag), "The project has no Setup with the id 5."},
        {project.CreateGeotag({}, {}, "", 0, 5, geotag), "The project has no Asset with the id 5."},
        {SetupInternal::AddVisibleGeotag(project, setupId, 5), "The project has no Geotag with the id 5."},
        {Sitemap::Create(project, strangeSetup), "The project has no Setup with the id 5."},
        {Sitemap::Create(project, strangeImage), "The project has no Asset with the id 5."},
        {Sitemap::AddSitemapHyperlink(project, nowhere), "The project has no Sitemap with the id 0."},
        {Asset::GetAccessHandle(project, 5, handle, "wb"), "The project has no Asset with the id 5."},
        {GetIndexedFileAccessHandle(link, setupId, 1, "PanoImageResource", handle, "wb"),
         "No setup can have a PanoImageResource 1."},
        {GetIndexedFileAccessHandle(link, setupId, 0, "VistrelDatResource", handle, "r+b"),
         "A resource cannot be opened in mode 'r+b'."},
    };
    for (const auto& [status, message] : refusals)
        EXPECT_FAILS_WITH(status, message);

    // A second system of the same name is refused, but neither this nor the refusals above spoil
    // the project: it can still be finalized.
    builder->AddUserCoordSystem("Twice", {}, false);
    EXPECT_THROW(builder->AddUserCoordSystem("Twice", {}, false), std::runtime_error);
    EXPECT_OK(builder->Finalize());
}

TEST_F(Requests, ChangeNoFinishedProject)
{
    const DataAccessHandle leftOpen = Pano(builder->AddSetup("A"), "hdr", "wb");
    const Project built = builder->GetProject();
    // The list is evaluated in order, and Reopen finalizes the builder and drops it before the
    // loop begins. So the first project is the one that was being built, outliving its builder,
    // and the second is read from the file.
    for (const Project& project : {built, Reopen()})
    {
        AssetRec asset;
        DataAccessHandle handle;
        EXPECT_FAILS_WITH(Asset::Create(project, asset), "The project takes no more changes.");
        EXPECT_FAILS_WITH(Testing::SetupsOf(project)[0].GetPanoAccessHandle("ir", handle, "wb"),
                          "The project takes no more changes.");
    }
    // This handle was opened for writing while that was still allowed. Finishing the project must
    // cut it off too, or the finished content could change.
    EXPECT_EQ(leftOpen->Write(0, 1, "x"), 0u);
    EXPECT_FALSE(leftOpen->SetSize(1).IsOk());
}

TEST_F(Handles, WriteSideBySideAtAnyOffset)
{
    const Setup setup = builder->AddSetup("A");
    const DataAccessHandle replaced = Pano(setup, "hdr", "wb");
    AppendBytes(replaced, "an earlier, longer attempt");
    // Opening a resource for writing again starts it afresh. The older handle stays usable, but
    // its bytes, early or late, must not turn up in the new content.
    const DataAccessHandle hdr = Pano(setup, "hdr", "wb"), ir = Pano(setup, "ir", "wb");
    // Writing at 4 first leaves a gap. With "hd" at 0 and "!" appended at 8, the content is nine
    // bytes, of which those at 2 and 3 were never written and read as zeros.
    EXPECT_EQ(hdr->Write(4, 4, "body"), 4u);
    AppendBytes(ir, "infrared");
    EXPECT_EQ(hdr->Write(0, 2, "hd"), 2u);
    AppendBytes(hdr, "!");
    AppendBytes(replaced, "late");
    ASSERT_OK(ir->SetSize(5));
    EXPECT_EQ(ReadBytes(ir), "infra");
    EXPECT_EQ(ReadBytes(Pano(setup, "ir", "rb")), "infra");

    const Setup read = Testing::SetupsOf(Reopen())[0];
    EXPECT_EQ(ReadBytes(Pano(read, "hdr", "rb")), std::string("hd\0\0body!", 9));
    EXPECT_EQ(ReadBytes(Pano(read, "ir", "rb")), "infra");
}

TEST_F(Handles, ReadOnlyTheirOwnBytes)
{
    const Setup setup = builder->AddSetup("A");
    AppendBytes(Pano(setup, "hdr", "wb"), "0123456789");
    AppendBytes(Pano(setup, "ir", "wb"), "the neighbour");

    const DataAccessHandle handle = Pano(Testing::SetupsOf(Reopen())[0], "hdr", "rb");
    char buffer[16] = {};
    // The resource has ten bytes, so a read at 7 gives three, however many are asked for. Adding
    // the offset and the size would overflow here, so the bounds check cannot rely on their sum.
    EXPECT_EQ(handle->Read(7, UINT64_MAX, buffer), 3u);
    EXPECT_EQ(handle->Read(10, 1, buffer), 0u);
    EXPECT_EQ(handle->Read(UINT64_MAX, 2, buffer), 0u);
    // The buffer began as zeros, which ends the string after "789". It also shows that the two
    // empty reads left the buffer alone.
    EXPECT_STREQ(buffer, "789");
    EXPECT_EQ(handle->Write(0, 1, "x"), 0u);
    EXPECT_FALSE(handle->SetSize(0).IsOk());
}

TEST_F(Handles, OpenAndReadOnManyThreads)
{
    const std::string content = Pattern(300'000);
    AppendBytes(Pano(builder->AddSetup("A"), "hdr", "wb"), content);
    const Setup setup = Testing::SetupsOf(Reopen())[0];
    const DataAccessHandle shared = Pano(setup, "hdr", "rb");

    // Declared last, so the threads are joined before the handle, setup and content they refer to
    // are destroyed.
    std::vector<std::jthread> threads;
    for (size_t first = 0; first < 6; ++first)
        threads.emplace_back([&, first] {
            EXPECT_TRUE(ReadBytes(Pano(setup, "hdr", "rb")) == content);
            std::string piece(100, '\0');
            // The threads start one byte apart and share one handle, so a file position kept in
            // common would give them each other's bytes.
            for (size_t at = first; at + piece.size() < content.size(); at += 997)
            {
                ASSERT_EQ(shared->Read(at, piece.size(), piece.data()), piece.size());
                ASSERT_EQ(piece, content.substr(at, piece.size()));
            }
        });
}

TEST_F(Handles, NeedFewDescriptorsAndSetupsKeepTheirOrder)
{
    // With 64 descriptors for 120 resources, a descriptor held for each open handle would run out.
    // The setups share one name, so only the numbers in their resources reveal the order.
    const Testing::ProcessLimit limit(RLIMIT_NOFILE, 64);
    for (int number = 0; number < 120; ++number)
        AppendBytes(Pano(builder->AddSetup("A"), "camera", "wb"), std::to_string(number));

    std::vector<DataAccessHandle> allOpen;
    for (const Setup& setup : Testing::SetupsOf(Reopen()))
        allOpen.push_back(Pano(setup, "camera", "rb"));
    for (int number = 0; number < 120; ++number)
        EXPECT_EQ(ReadBytes(allOpen.at(number)), std::to_string(number));
}

} // namespace
} // namespace Tav::OpxFile
