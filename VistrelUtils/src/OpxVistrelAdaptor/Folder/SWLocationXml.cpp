#include "OpxVistrelAdaptor/Folder/SWLocationXml.h"

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "OpxVistrelAdaptor/Folder/XmlFile.h"

namespace Tav::VistrelAdaptorUtils {
namespace {

std::string TripleText(std::span<const double> values)
{
    return FixedText(values[0]) + ", " + FixedText(values[1]) + ", " + FixedText(values[2]);
}

} // namespace

Status WriteSWLocationFile(const std::filesystem::path& folder, std::span<const FolderSetup> setups)
{
    using namespace SWLocationXml;

    const ObXmlDocumentPtr document = createObXmlDocument("Registration");
    const ObXmlNodePtr root = document->getRootNode();
    for (const FolderSetup& setup : setups)
        root->appendElement(ScanWorld, "",
                            {{Name, setup.name},
                             {Dir, setup.folderName},
                             {RotationAngle, FixedText(setup.pose.Rotation[3])},
                             {RotationAngleUnit, RadiansText},
                             {RotationAxis, TripleText(setup.pose.Rotation)},
                             {Translation, '(' + TripleText(setup.pose.Position) + ')'},
                             {"tran_unit", "m"}});
    return WriteXmlFile(*document, folder / FileName::SWLocation);
}

} // namespace Tav::VistrelAdaptorUtils
