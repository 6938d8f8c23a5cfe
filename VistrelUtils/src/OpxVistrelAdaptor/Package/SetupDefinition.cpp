#include "AdaptorImpl.h"

#include <CoreUtils/Print.h>
#include <ObXml/ObXmlDocument.h>

#include <sstream>

namespace Tav::Brevo480Vistrel {

namespace {

/// The caller goes on without the definition, so the printed line is all that shows the failure.
Status Printed(const Status& failure)
{
    Print("%s\n", failure.GetMessage());
    return failure;
}

/// The numbers list the matrix column by column. Throws on a piece that is no number.
void ParseAdaptation(const std::string& text, Eigen::Matrix3d& adaptation)
{
    std::istringstream pieces(text);
    std::string piece;
    for (Eigen::Index index = 0; index < adaptation.size() && std::getline(pieces, piece, ' '); ++index)
        adaptation(index) = std::stod(piece);
}

} // namespace

Status Brevo480VistrelAdaptor::Impl::GetChromaticAdaptation(const Path& path, SetupMetadata& setup,
                                                            Eigen::Matrix3d& adaptation) const
{
    if (!sourceFolder.Has(path))
        return Printed(TAV_FAILURE("Missing definitions file"));
    const ObXmlDocumentPtr document = loadObXmlDocument(path);
    if (!document->isLoaded())
        return Printed(TAV_FAILURE("Failed to load definitions file"));

    const std::vector<ObXmlNodePtr> slices = document->getRootNode()->getChildren("slice");
    Print("numSlices=%zu\n", slices.size());
    for (const ObXmlNodePtr& slice : slices)
    {
        const bool isColor = slice->getAttribute("type") == PackageLayer::Color;
        setup.isHdr = isColor && slice->getAttribute("hdr") == "true";
        if (const std::string numbers = slice->getAttribute("adaptation"); isColor && !numbers.empty())
        {
            ParseAdaptation(numbers, adaptation);
            return TAV_SUCCESS();
        }
    }
    return Printed(TAV_FAILURE("Adaptations not found"));
}

} // namespace Tav::Brevo480Vistrel
