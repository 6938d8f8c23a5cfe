// An input is a project file's catalogue. It gets a header with the right checksums, as a forger would give it, and
// goes through the whole extraction.

#include "Fuzz/Bytes.h"
#include "Fuzz/Frame.h"

#include <Catalogue.h>
#include <Header.h>
#include <Projects/SampleProject.h>
#include <Resources.h>
#include <Support/Files.h>
#include <VistrelUtils/VornaProjectFileVistrelAdaptor.h>
#include <VornaProjectFile/Reader.h>

using namespace Tav;
using namespace Tav::OpxFile;

namespace {

/// The objects of the sample project, without its resources: encoding their pictures would take all the time.
std::string SampleCatalogue()
{
    const std::filesystem::path path = Fuzz::Scratch() / "sample.opx";
    Testing::SampleProject{.faceSize = 8}.Write(path);
    const Array file = Fuzz::ToArray(Testing::ReadFile(path));

    Header header;
    Fuzz::Require(header.Decode(file.Span<uint8_t>()).IsOk());
    ByteReader in(file.Span<uint8_t>().subspan(header.CatalogueExtent.Offset));
    Catalogue objects;
    ByteWriter out;
    Fuzz::Require(objects.Decode(in).IsOk() && objects.Encode(out).IsOk());
    EncodeResourceTable({{{1, "Empty", 0}, {Reader::HeaderSize, 0, ChecksumOf({})}}}, out);
    return Fuzz::ToString(out.Get());
}

} // namespace

std::vector<std::string> Fuzz::MakeSeeds()
{
    return {SampleCatalogue()};
}

void Fuzz::Run(std::string_view input)
{
    const Array bytes = ToArray(input);
    bool hasPassword = false, hasExpiration = false;
    Reader::ValidateHeader(bytes, hasPassword, hasExpiration);

    const Header header{.CatalogueExtent = {Reader::HeaderSize, input.size(), ChecksumOf(bytes.Span<uint8_t>())}};
    const std::string file = AsFile(ToString(header.Encode()).append(input));
    const std::filesystem::path folder = Scratch() / "job" / "viewer";
    try
    {
        OpxVistrel::VornaProjectFileVistrelAdaptor(file.c_str(), folder.c_str()).ExtractVistrelData().IgnoreFailure();
    }
    catch (const std::out_of_range&)
    {
        // A site map names a setup that is not there. The Node worker answers that with its fixed text.
    }

    // Nothing may have been written beside the viewer folder.
    std::filesystem::remove_all(folder);
    Require(std::filesystem::is_empty(folder.parent_path()));
}
