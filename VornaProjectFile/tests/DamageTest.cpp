/*
 * Spoils a small finished project file in many ways and checks that reading reports the damage
 * instead of giving wrong content. SetUp builds the file anew for each test and keeps its bytes
 * and decoded header; the tests alter the bytes, write them back to the same path and mostly let
 * Walk judge the result. Plain changes are caught by checksums. Forge recomputes these, so that
 * the checks on the content behind them are reached too.
 */
#include "Header.h"
#include "ProjectFileTest.h"

#include <ProjectHierarchy/Sitemap.h>

#include <sys/stat.h>

namespace Tav::OpxFile {
namespace {

using namespace ProjHier;

/// A small project file whose first resource is an HDR panorama, to be spoilt.
class Damage : public ProjectFileTest
{
protected:
    // Kept small because one test walks the file twice for each of its bytes.
    static constexpr size_t PanoSize = 20;

    // Makes one of each kind of object that Walk reads, so that each decoder has bytes in the
    // catalogue which can be spoilt.
    void SetUp() override
    {
        const Setup setup = builder->AddSetup("A");
        AppendBytes(Pano(setup, "hdr", "wb"), Pattern(PanoSize));
        AppendBytes(Pano(setup, "ir", "wb"), "");
        Geotag geotag;
        SitemapRec map{0, {{setup.GetId(), {}}}, "M"};
        ASSERT_OK(builder->GetProject().CreateGeotag({}, {}, "G", 0, 0, geotag));
        ASSERT_OK(SetupInternal::AddVisibleGeotag(builder->GetProject(), setup.GetId(), geotag.GetId()));
        ASSERT_OK(Sitemap::Create(builder->GetProject(), map));
        SitemapHyperlinkRec link{0, map.SitemapId, map.SitemapId, {{1, 2}}, {0}};
        ASSERT_OK(Sitemap::AddSitemapHyperlink(builder->GetProject(), link));
        builder->AddUserCoordSystem("U", {}, true);
        ASSERT_OK(builder->Finalize());
        whole = ReadFile(path);
        ASSERT_OK(header.Decode(SpanOf(whole)));
    }

    static ByteSpan SpanOf(std::string_view bytes)
    {
        return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    }

    /// Writes a file whose checksums are right whatever its catalogue says, as an attacker can.
    void Forge(std::string file, Extent catalogue) const
    {
        Header forged = header;
        // The sum runs from the offset to the end of the file, whatever size the extent claims. An
        // offset beyond the end is held to the file's length, since subspan must not start past
        // it, and gives the sum of no bytes.
        catalogue.Checksum = ChecksumOf(SpanOf(file).subspan(std::min<uint64_t>(catalogue.Offset, file.size())));
        forged.CatalogueExtent = catalogue;
        const Bytes encoded = forged.Encode();
        std::copy(encoded.begin(), encoded.end(), file.begin());
        WriteFile(path, file);
    }

    /// Opens the file and walks it, up to the first failure.
    Status Walk() const
    {
        Reader reader;
        Project project;
        TAV_TRY(reader.Open(path.string(), ""));
        TAV_TRY(reader.GetProject(project, ProgressReporter::GetNullReporter(), ""));

        Workspace workspace;
        CoordSystem system;
        std::map<uint64_t, SitemapRec> sitemaps;
        std::vector<SitemapHyperlinkRec> links;
        TAV_TRY(project.GetDefaultWorkspace(workspace));
        TAV_TRY(workspace.GetActiveUserCoordSystem(system));
        TAV_TRY(Sitemap::GetSitemaps(project, sitemaps));
        TAV_TRY(Sitemap::GetSitemapHyperlinks(project, links));
        for (const Setup& setup : Testing::SetupsOf(project))
        {
            Geotags geotags;
            DataAccessHandle handle;
            TAV_TRY(setup.GetVisibleGeotags(geotags));
            TAV_TRY(setup.GetPanoAccessHandle("hdr", handle, "rb"));
            // Content that reads without an error but is wrong fails the test here, and is not
            // merely returned as a status.
            EXPECT_EQ(ReadBytes(handle), Pattern(PanoSize));
        }
        // Reports failures met while reading through handles, which have no status of their own to
        // return.
        return reader.CheckReads();
    }

    std::string whole;
    Header header;
};

constexpr size_t SignatureSize = 8;

TEST_F(Damage, ToAnyByteIsFound)
{
    ASSERT_OK(Walk());
    for (size_t at = 0; at < whole.size(); ++at)
    {
        std::string flipped = whole;
        // The flipped bit moves with the position: at byte 10 it is bit 2, since 10 % 8 is 2.
        flipped[at] ^= static_cast<char>(1 << at % 8);
        // Each position also serves as a length, so the file is tried cut off after 0 bytes, 1
        // byte and so on.
        for (const std::string& spoilt : {flipped, whole.substr(0, at)})
        {
            WriteFile(path, spoilt);
            const Status status = Walk();
            // A flip in the first eight bytes, or a cut before their end, leaves no signature to
            // recognise. From eight on the file is known as a project, so the same faults count as
            // damage.
            if (at < SignatureSize)
                EXPECT_FAILS_WITH(status, "This is not an OPX project file.");
            else
                EXPECT_TRUE(IsDamaged(status)) << at << ": " << status.GetMessage();
        }
    }
    // A single byte too many is damage as well.
    WriteFile(path, whole + '\0');
    EXPECT_TRUE(IsDamaged(Walk()));
}

TEST_F(Damage, ToOneResourceIsNotAbsenceAndSparesTheOthers)
{
    // The first byte after the header belongs to the panorama. Opening the project still succeeds,
    // because a resource is checked only when it is asked for.
    whole[Reader::HeaderSize] ^= 1;
    WriteFile(path, whole);
    const Setup setup = Testing::SetupsOf(Testing::OpenProject(path))[0];
    DataAccessHandle handle;
    // The second attempt must fail like the first; a remembered check must not turn into a pass.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const Status damaged = setup.GetPanoAccessHandle("hdr", handle, "rb");
        EXPECT_TRUE(IsDamaged(damaged) && !IsAbsent(damaged));
        EXPECT_THAT(damaged.GetMessage(), HasSubstr("HdrPanoImageResource"));
    }
    const Status absent = setup.GetPanoAccessHandle("camera", handle, "rb");
    EXPECT_TRUE(IsAbsent(absent) && !IsDamaged(absent));
    EXPECT_FALSE(handle.IsValid());
    EXPECT_OK(setup.GetPanoAccessHandle("ir", handle, "rb"));
}

TEST_F(Damage, AfterOpeningIsRemembered)
{
    Reader reader;
    Project project;
    ASSERT_OK(reader.Open(path.string(), ""));
    ASSERT_OK(reader.GetProject(project, ProgressReporter::GetNullReporter(), ""));
    const DataAccessHandle handle = Pano(Testing::SetupsOf(project)[0], "hdr", "rb");
    // One byte of the panorama's twenty remains. The handle was opened while the file was whole,
    // so the loss can only show during the read, and the reader has to remember it.
    std::filesystem::resize_file(path, Reader::HeaderSize + 1);
    EXPECT_THROW(ReadBytes(handle), std::runtime_error);
    EXPECT_TRUE(IsDamaged(reader.CheckReads()));
}

TEST_F(Damage, BehindRightChecksumsDoesNoHarm)
{
    const Extent catalogue = header.CatalogueExtent;
    // An unchanged catalogue must pass, which shows that Forge writes readable files and that
    // later refusals are due to the spoilt bytes.
    Forge(whole, catalogue);
    ASSERT_OK(Walk());

    // Every count, length and id in turn becomes absurd. The sanitizers are the judges of what gets through.
    size_t refused = 0;
    for (size_t at = catalogue.Offset; at < whole.size(); ++at)
    {
        for (const char value : {'\0', '\xff'})
        {
            std::string file = whole;
            file[at] = value;
            Forge(file, catalogue);
            refused += IsDamaged(Walk());
        }
    }
    // Not each change can be refused: a byte may already have the value, or belong to a name or
    // number for which the new value is also possible.
    EXPECT_GT(refused, catalogue.Size / 4);

    // In turn: a catalogue that covers the header, an empty one at the end, and two whose offset
    // and size overflow when added. The last wraps round to exactly the file's length, so a check
    // of the sum alone would accept it.
    for (const Extent& absurd : {Extent{0, whole.size()}, Extent{whole.size(), 0}, Extent{catalogue.Offset, UINT64_MAX},
                                 Extent{UINT64_MAX, whole.size() + 1}})
    {
        Forge(whole, absurd);
        EXPECT_TRUE(IsDamaged(Walk()));
    }
}

TEST_F(Damage, WhatIsNoFileIsRefusedAtOnce)
{
    std::filesystem::remove(path);
    EXPECT_FAILS_WITH(Open(), "Could not open '" + path.string() + "': No such file or directory.");
    // Opening a pipe without a writer would normally block, so a reader that did not look at the
    // kind of file could hang here.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_FAILS_WITH(Open(), "Could not open '" + path.string() + "': Not a regular file.");
}

TEST_F(Damage, TheHeaderHasItsDocumentedLayout)
{
    EXPECT_EQ(ChecksumOf(SpanOf("123456789")), 0xe3069283u); // The check value of CRC-32C.
    // The length is given because the text contains zeros, which would otherwise end it.
    EXPECT_EQ(whole.substr(0, 24), std::string("OPXPROJ\x1a\1\0\0\0\2\0\0\0\2\0\0\0\0\0\0\0", 24));
    ByteReader tail(SpanOf(whole).subspan(88));
    // The catalogue's offset and size. It follows the 112 bytes of the header and the 20 of the
    // panorama, so it starts at 132 and takes the rest of the file.
    EXPECT_EQ(tail.Read<uint64_t>(), 112 + PanoSize);
    EXPECT_EQ(tail.Read<uint64_t>(), whole.size() - 112 - PanoSize);
    EXPECT_EQ(whole.substr(112, PanoSize), Pattern(PanoSize));

    whole[8] = 2;
    // The checksum at 108 covers the 108 bytes before it. Without a new one, the changed version
    // would be reported as damage.
    const uint32_t checksum = ChecksumOf(SpanOf(whole).first(108));
    std::memcpy(&whole[108], &checksum, sizeof checksum);
    WriteFile(path, whole);
    EXPECT_FAILS_WITH(Open(), "The project file is of an unknown format version.");
}

} // namespace
} // namespace Tav::OpxFile
