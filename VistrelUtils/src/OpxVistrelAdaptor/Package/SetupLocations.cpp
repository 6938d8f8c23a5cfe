/*
 * Writes the files that place the setups for the viewer. A first pass over the setups collects
 * their poses and their pixels on the site map, a second writes one metadata file per setup, and
 * the location file, the site map's image and the sites file follow.
 */
#include "AdaptorImpl.h"
#include "OpxVistrelAdaptor/Folder/SWLocationXml.h"
#include "OpxVistrelAdaptor/Folder/SitesInfoXml.h"

#include <Eigen/Geometry>

#include <limits>
#include <sstream>

namespace Tav::Brevo480Vistrel {

namespace {

using namespace VistrelAdaptorUtils;

constexpr const char* SitemapImage = "sitemap.png";

ProjHier::Pose PoseOf(const Eigen::Matrix4d& mapPosition)
{
    // Eigen's quaternion expects a matrix for column vectors, hence the transpose. A top row of
    // (0, 1, 0), which takes x to y, gives z = 0.707; untransposed it would give -0.707, the
    // opposite turn.
    const Eigen::Quaterniond rotation(Eigen::Matrix3d(mapPosition.topLeftCorner<3, 3>().transpose()));
    return {{mapPosition(3, 0), mapPosition(3, 1), mapPosition(3, 2)},
            {rotation.x(), rotation.y(), rotation.z(), rotation.w()}};
}

std::string MatrixText(const Eigen::Matrix4d& matrix)
{
    std::ostringstream text;
    text << matrix;
    return text.str();
}

CubemapMeta Describe(const SetupMetadata& setup, const std::string& jobName, const LayerPropertiesMap& layers)
{
    CubemapMeta meta{.uid = setup.id,
                     .databaseName = jobName,
                     .matrices = MatrixTexts{MatrixText(setup.tiltMatrix), MatrixText(setup.mapPosition)},
                     .layerProperties = layers};
    meta.setupMetadata.Set(MetadataKey::ScannerModel, setup.scannerModel);
    meta.setupMetadata.Set(MetadataKey::ScannerSerialNumber, setup.scannerSerialNumber);
    meta.setupMetadata.Set(MetadataKey::ScanSeconds, setup.createdTime);

    // The viewer takes the adaptation row by row, for colours in the order blue, green, red.
    std::array<double, 9> rwb;
    // Reversing flips rows and columns together, so rwb[0] is adaptation(2, 2) and rwb[1] is
    // adaptation(2, 1). The row-major map matters, as Matrix3d itself is stored by columns.
    Eigen::Map<Eigen::Matrix<double, 3, 3, Eigen::RowMajor>>(rwb.data()) = setup.adaptation.reverse();
    meta.hdrMetadata.Set(MetadataKey::Rwb, rwb);
    return meta;
}

/// One coordinate of a position on the site map. An absurd position ends at the edge of what 32 bits can say.
int32_t MapPixel(const Eigen::RowVector4d& position, const Eigen::Vector4d& projection, uint32_t size)
{
    using Limits = std::numeric_limits<int32_t>;
    const Eigen::Vector4d terms = projection.cwiseProduct(position.transpose());
    // The sum is a fraction of the image's size: 0.25 of 1000 pixels gives 250.
    const double pixel = std::round(size * ((terms[0] + terms[2]) + (terms[1] + terms[3])));
    // NaN is caught first because clamp would let it through, and casting it to an integer is
    // undefined.
    return std::isnan(pixel) ? 0 : static_cast<int32_t>(std::clamp<double>(pixel, Limits::min(), Limits::max()));
}

} // namespace

Status Brevo480VistrelAdaptor::Impl::WriteCubemapMetadatas(const SetupMetadataMap& setups,
                                                           const SetupLayersMap& layers) const
{
    std::vector<FolderSetup> folderSetups;
    SiteMap map{.name = jobName, .imageFile = SitemapImage, .isOverviewImage = true};
    for (const auto& [id, setup] : setups)
    {
        folderSetups.push_back({setup.name, setup.folderName, PoseOf(setup.mapPosition)});
        const double x = MapPixel(setup.mapPosition.row(3), sitemapProjection.col(0), sitemapWidth);
        const double y = MapPixel(setup.mapPosition.row(3), sitemapProjection.col(1), sitemapHeight);
        map.scans.push_back({id, std::array{x, y}});
    }

    // This needs a loop of its own, since each file is given the complete list of setups. Both
    // loops follow the map's order, so `index` is the setup's own place in that list.
    size_t index = 0;
    for (const auto& [id, setup] : setups)
    {
        TAV_TRY(WriteCubemapMetaFile(targetFolder / setup.folderName / FileName::CubemapMeta,
                                     Describe(setup, jobName, layers.at(id)), folderSetups, index++));
    }
    TAV_TRY(WriteSWLocationFile(targetFolder, folderSetups));
    // Throws instead of giving a status if the image is missing or the target already has one.
    sourceFolder.CopyFile(sourceFolder / SitemapImage, targetFolder / SitemapImage);
    TAV_TRY(WriteSitesInfoFile(targetFolder, {&map, 1}, 0));
    return TAV_SUCCESS();
}

} // namespace Tav::Brevo480Vistrel
