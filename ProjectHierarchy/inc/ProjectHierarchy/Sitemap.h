#pragma once

#include "ProjectHierarchy/Project.h"

namespace Tav::ProjHier {

/// A plan of the site, and the setups that stand on it. Its images are assets.
struct SitemapRec
{
    uint64_t SitemapId = 0;
    std::map<uint64_t, Pose> SitemapSetupRefs;
    std::string SitemapName;
    uint64_t ActiveControlCoordSystem = 0;
    uint64_t SitemapBackgroundImageId = 0;
    uint64_t SitemapAcceptanceImageId = 0;
    uint64_t SitemapOverviewImageId = 0;
    PropertyContainer SitemapMetadata;
    uint32_t SitemapOrderingIndex = 0;
    std::vector<uint64_t> AssetIdArray;
    bool SitemapIsDeleted = false;
};

struct FencePoint
{
    float x = 0;
    float y = 0;

    bool operator==(const FencePoint&) const = default;
};

/// A clickable area on one site map that leads to another.
struct SitemapHyperlinkRec
{
    uint64_t SitemapHyperlinkId = 0;
    uint64_t SourceSitemapId = 0;
    uint64_t DestinationSitemapId = 0;
    std::vector<FencePoint> FencePoints;
    std::vector<uint32_t> FenceTriangleIndices; ///< Three per triangle. Nothing checks them against `FencePoints`.
    std::array<float, 3> SitemapHyperlinkColor{};

    bool operator==(const SitemapHyperlinkRec&) const = default;
};

class Sitemap
{
public:
    /// Stores the new id in the record.
    static Status Create(const Project& project, SitemapRec& sitemap);

    /// Adds the site maps to the map, in place of those with the same ids.
    static Status GetSitemaps(const Project& project, std::map<uint64_t, SitemapRec>& sitemaps);

    /// Stores the new id in the record. Both site maps must exist.
    static Status AddSitemapHyperlink(const Project& project, SitemapHyperlinkRec& hyperlink);
    static Status GetSitemapHyperlinks(const Project& project, std::vector<SitemapHyperlinkRec>& hyperlinks);

    static void SitemapRecToProps(const SitemapRec& sitemap, PropertyContainer& props);
    static Status PropsToSitemapRec(uint64_t id, const PropertyContainer& props, SitemapRec& sitemap);
    static void SetupRefsToProps(const std::map<uint64_t, Pose>& setupRefs, PropertyContainer& props);
    static Status PropsToSetupRefs(const PropertyContainer& props, std::map<uint64_t, Pose>& setupRefs);

    /// The two arrays borrow the bytes of the record's lists.
    static Status SetSitemapHyperlinkProps(const Project& project, const SitemapHyperlinkRec& hyperlink,
                                           PropertyContainer& props, Array& fencePoints, Array& triangleIndices);
};

} // namespace Tav::ProjHier
