#pragma once

#include <CoreUtils/Matrix.h>
#include <CoreUtils/String.h>

namespace Tav::ProjHier {

/// A project's report settings. Copies share the logo's pixels.
struct ReportMetadata
{
    String ReportCertifiedName;
    String ReportCertifiedTitle;
    String ReportHeading;
    String ReportCompanyName;
    String ReportCompanyUrl;
    Matrix ReportCompanyLogo;
    bool ReportShowSitemapImageFlag = false;
    bool ReportShowLogoFlag = false;
    bool ReportShowLinksTableFlag = false;
    bool ReportShowTargetsTableFlag = false;
    bool ReportShowQualityImageFlag = false;
    bool ReportShowAssetsFlag = false;
    uint64_t ReportAssetId = 0;
};

} // namespace Tav::ProjHier
