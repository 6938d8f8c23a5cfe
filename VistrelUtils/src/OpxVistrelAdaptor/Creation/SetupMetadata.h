#pragma once

#include <CoreUtils/PropertyContainer.h>
#include <ObXml/ObXmlNode.h>

// From the sections of CubeMapMeta.xml back to the setup metadata that they were written from.

namespace Tav::OpxVistrel {

/// Adds the scanner, the date, the point counts and the precision. Throws for a point count that is no number.
Status AddPanoAndLodMetadata(const ObXmlNodePtr& panoramaMeta, const ObXmlNodePtr& scanMeta,
                             PropertyContainer& metadata);

Status AddOwnerInfoToMetadata(const ObXmlNodePtr& ownerInfo, PropertyContainer& metadata);

/// Every owner text, empty where the element lacks it.
PropertyContainer CopyOwnerInfo(const ObXmlNode& ownerInfo);

/// A scanner that is carried about gives unstructured setups.
bool IsNotMobileScannerModel(const String& scannerModel);

} // namespace Tav::OpxVistrel
