#pragma once

// The words of the requests, shared by the client that sends them and the store that answers them. Project files
// hold the keys, the object kinds and the resource types as they are spelt here.

namespace Tav::ProjHier {

namespace Command {
inline constexpr const char* GetProjectProperties = "GetProjectProperties";
inline constexpr const char* GetDefaultWorkspace = "GetDefaultWorkspace";
inline constexpr const char* GetCoordSystems = "GetCoordSystems";
inline constexpr const char* GetCoordSystem = "GetCoordSystem";
inline constexpr const char* GetAllControlCoordSystems = "GetAllControlCoordSystems";
inline constexpr const char* GetTerrestrial = "GetTerrestrial";
inline constexpr const char* GetSetups = "GetSetups";
inline constexpr const char* CreateSetup = "CreateSetup";
inline constexpr const char* HasResource = "HasResource";
inline constexpr const char* CreateSitemap = "CreateSitemap";
inline constexpr const char* GetSitemaps = "GetSitemaps";
inline constexpr const char* CreateSitemapHyperlink = "CreateSitemapHyperlink";
inline constexpr const char* GetSitemapHyperlinks = "GetSitemapHyperlinks";
inline constexpr const char* CreateGeotag = "CreateGeotag";
inline constexpr const char* GetGeotags = "GetGeotags";
inline constexpr const char* GetVisibleGeotagsForObject = "GetVisibleGeotagsForObject";
inline constexpr const char* AddVisibleGeotagToObject = "AddVisibleGeotagToObject";
inline constexpr const char* CreateAsset = "CreateAsset";
inline constexpr const char* CreateAssetNoThumbnail = "CreateAssetNoThumbnail";
inline constexpr const char* GetAssets = "GetAssets";

// The client only reads what these put in. Each takes the keys and arrays that the matching read gives back.
inline constexpr const char* SetProjectProperties = "SetProjectProperties";
inline constexpr const char* CreateCoordSystem = "CreateCoordSystem";
inline constexpr const char* SetActiveUcs = "SetActiveUcs";
inline constexpr const char* CreateControlCoordSystem = "CreateControlCoordSystem";
} // namespace Command

namespace Key {
inline constexpr const char* ObjType = "ObjType";
inline constexpr const char* ProjectId = "ProjectId";
inline constexpr const char* ProjectName = "ProjectName";
inline constexpr const char* Position = "Position";
inline constexpr const char* Rotation = "Rotation";
inline constexpr const char* ThumbnailId = "ThumbnailId";
inline constexpr const char* IsPhantom = "IsPhantom";
inline constexpr const char* AssetIdArray = "AssetIdArray";

inline constexpr const char* ReportCertifiedName = "ReportCertifiedName";
inline constexpr const char* ReportCertifiedTitle = "ReportCertifiedTitle";
inline constexpr const char* ReportHeading = "ReportHeading";
inline constexpr const char* ReportCompanyName = "ReportCompanyName";
inline constexpr const char* ReportCompanyUrl = "ReportCompanyUrl";
inline constexpr const char* ReportCompanyLogo = "ReportCompanyLogo";
inline constexpr const char* ReportShowSitemapImageFlag = "ReportShowSitemapImageFlag";
inline constexpr const char* ReportShowLogoFlag = "ReportShowLogoFlag";
inline constexpr const char* ReportShowLinksTableFlag = "ReportShowLinksTableFlag";
inline constexpr const char* ReportShowTargetsTableFlag = "ReportShowTargetsTableFlag";
inline constexpr const char* ReportShowQualityImageFlag = "ReportShowQualityImageFlag";
inline constexpr const char* ReportShowAssetsFlag = "ReportShowAssetsFlag";
inline constexpr const char* ReportAssetId = "ReportAssetId";

inline constexpr const char* WorkspaceId = "WorkspaceId";
inline constexpr const char* WorkspaceName = "WorkspaceName";
inline constexpr const char* ActiveUcsId = "ActiveUcsId";
inline constexpr const char* SharedWorkspaceFlag = "SharedWorkspaceFlag";
inline constexpr const char* ClipStackName = "ClipStackName";
inline constexpr const char* CoordSystemId = "CoordSystemId";
inline constexpr const char* CoordSystemName = "CoordSystemName";
inline constexpr const char* CoordSystemIsControl = "CoordSystemIsControl";
inline constexpr const char* OffsetVector3D = "OffsetVector3D";
inline constexpr const char* WellKnownText = "WellKnownText";

inline constexpr const char* TerrestrialId = "TerrestrialId";
inline constexpr const char* TrackId = "TrackId";
inline constexpr const char* SetupId = "SetupId";
inline constexpr const char* SetupName = "SetupName";
inline constexpr const char* SetupLabel = "SetupLabel";
inline constexpr const char* SetupMetadata = "SetupMetadata";
inline constexpr const char* ObjectResourceId = "ObjectResourceId";
inline constexpr const char* TargetIdArray = "TargetIdArray";
inline constexpr const char* SetupCameraIdArray = "SetupCameraIdArray";
inline constexpr const char* SetupCameraLutId = "SetupCameraLutId";
inline constexpr const char* SetupIsUnstructured = "SetupIsUnstructured";
inline constexpr const char* SetupCreateWayAndAttachmentPoints = "SetupCreateWayAndAttachmentPoints";
inline constexpr const char* IsDeletedSetup = "IsDeletedSetup";
inline constexpr const char* VertexIndex = "VertexIndex";
inline constexpr const char* SetupIndex = "SetupIndex";
inline constexpr const char* WayPointId = "WayPointId";
inline constexpr const char* WayPointIds = "WayPointIds";
inline constexpr const char* AttachmentPointId = "AttachmentPointId";
inline constexpr const char* AttachmentPointIds = "AttachmentPointIds";

inline constexpr const char* ResourceType = "ResourceType";
inline constexpr const char* ResourceIndex = "ResourceIndex";
inline constexpr const char* AccessMode = "AccessMode";

inline constexpr const char* SitemapId = "SitemapId";
inline constexpr const char* SitemapName = "SitemapName";
inline constexpr const char* SitemapSetupRefs = "SitemapSetupRefs";
inline constexpr const char* ActiveControlCoordSystem = "ActiveControlCoordSystem";
inline constexpr const char* SitemapBackgroundImageId = "SitemapBackgroundImageId";
inline constexpr const char* SitemapAcceptanceImageId = "SitemapAcceptanceImageId";
inline constexpr const char* SitemapOverviewImageId = "SitemapOverviewImageId";
inline constexpr const char* SitemapMetadata = "SitemapMetadata";
inline constexpr const char* SitemapOrderingIndex = "SitemapOrderingIndex";
inline constexpr const char* SitemapIsDeleted = "SitemapIsDeleted";
inline constexpr const char* SitemapHyperlinkId = "SitemapHyperlinkId";
inline constexpr const char* SourceSitemapId = "SourceSitemapId";
inline constexpr const char* DestinationSitemapId = "DestinationSitemapId";
inline constexpr const char* SitemapHyperlinkColor = "SitemapHyperlinkColor";
inline constexpr const char* FencePoints = "FencePoints";
inline constexpr const char* FenceTriangleIndices = "FenceTriangleIndices";

inline constexpr const char* GeotagId = "GeotagId";
inline constexpr const char* GeotagName = "GeotagName";
inline constexpr const char* GeotagMetadata = "GeotagMetadata";
inline constexpr const char* AssetId = "AssetId";
inline constexpr const char* AssetName = "AssetName";
inline constexpr const char* AssetType = "AssetType";
inline constexpr const char* AssetMetadata = "AssetMetadata";
inline constexpr const char* IsDeletedAsset = "IsDeletedAsset";
inline constexpr const char* PermissionsMask = "PermissionsMask";

/// The name among a request's arrays of the one blob that it carries.
inline constexpr const char* Blob = "Blob";
} // namespace Key

/// The kinds of object in a project.
namespace ObjType {
inline constexpr const char* AccessListEntry = "AccessListEntry";
inline constexpr const char* AppliedControl = "AppliedControl";
inline constexpr const char* Asset = "Asset";
inline constexpr const char* AttachmentPoint = "AttachmentPoint";
inline constexpr const char* ClipStack = "ClipStack";
inline constexpr const char* ColorMap = "ColorMap";
inline constexpr const char* CoordSystem = "CoordSystem";
inline constexpr const char* Correspondence = "Correspondence";
inline constexpr const char* Geotag = "Geotag";
inline constexpr const char* LimitBox = "LimitBox";
inline constexpr const char* Link = "Link";
inline constexpr const char* Markup = "Markup";
inline constexpr const char* ModelNode = "ModelNode";
inline constexpr const char* Model = "Model";
inline constexpr const char* PointCloud = "PointCloud";
inline constexpr const char* Presentation = "Presentation";
inline constexpr const char* Project = "Project";
inline constexpr const char* RootFolder = "RootFolder";
inline constexpr const char* SetupCameraLut = "SetupCameraLut";
inline constexpr const char* SetupCameraThumbnail = "SetupCameraThumbnail";
inline constexpr const char* SetupCamera = "SetupCamera";
inline constexpr const char* Setup = "Setup";
inline constexpr const char* Sitemap = "Sitemap";
inline constexpr const char* Snapshot = "Snapshot";
inline constexpr const char* SurveyControl = "SurveyControl";
inline constexpr const char* Target = "Target";
inline constexpr const char* Terrestrial = "Terrestrial";
inline constexpr const char* Track = "Track";
inline constexpr const char* Trajectory = "Trajectory";
inline constexpr const char* User = "User";
inline constexpr const char* WayPoint = "WayPoint";
inline constexpr const char* Workspace = "Workspace";
} // namespace ObjType

} // namespace Tav::ProjHier
