#pragma once

#include "ProjectHierarchy/Vocabulary.h"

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

/// Calls `visit(key, field)` for each text and flag of a `ReportMetadata`, const or not.
void ForEachReportSetting(auto& report, const auto& visit)
{
    visit(Key::ReportCertifiedName, report.ReportCertifiedName);
    visit(Key::ReportCertifiedTitle, report.ReportCertifiedTitle);
    visit(Key::ReportHeading, report.ReportHeading);
    visit(Key::ReportCompanyName, report.ReportCompanyName);
    visit(Key::ReportCompanyUrl, report.ReportCompanyUrl);
    visit(Key::ReportShowSitemapImageFlag, report.ReportShowSitemapImageFlag);
    visit(Key::ReportShowLogoFlag, report.ReportShowLogoFlag);
    visit(Key::ReportShowLinksTableFlag, report.ReportShowLinksTableFlag);
    visit(Key::ReportShowTargetsTableFlag, report.ReportShowTargetsTableFlag);
    visit(Key::ReportShowQualityImageFlag, report.ReportShowQualityImageFlag);
    visit(Key::ReportShowAssetsFlag, report.ReportShowAssetsFlag);
}

} // namespace Tav::ProjHier
