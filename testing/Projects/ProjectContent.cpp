/*
 * Encodes pictures to bytes and puts layers, point files, masks, sitemaps and geotags into a
 * project under construction. Pictures and cube maps share one encoding template, which differs
 * only in the writer used. The functions that store bytes open a resource of the setup for writing
 * and append to it. Sitemaps and geotags need their setups to exist beforehand, since they refer
 * to them by id.
 */
#include "Projects/ProjectContent.h"

#include <ImageIO/CubemapWriter.h>
#include <ImageIO/Writer.h>

namespace Testing {

using namespace Tav;
using namespace Tav::ProjHier;

namespace {

// `Writer` is named by the caller and `Image` is deduced, so both kinds of image take the same
// path.
template <class Writer, class Image>
std::string EncodeWith(const Image& image, const char* imageType, std::optional<int32_t> pixelType)
{
    PropertyContainer options = Texts({{ImageIO::Option::ImageType, imageType}});
    // Without a pixel type the option is left out altogether, rather than set to some default.
    if (pixelType)
        options.Set(ImageIO::Option::PixelType, *pixelType);
    Array bytes;
    Must(Writer::Write(options, image, bytes));
    // The string is built from pointer and length, so zero bytes within the data are kept.
    return {static_cast<const char*>(bytes.GetData()), bytes.GetSize()};
}

} // namespace

std::string Encode(const Matrix& image, const char* imageType, std::optional<int32_t> pixelType)
{
    return EncodeWith<ImageIO::Writer>(image, imageType, pixelType);
}

std::string Encode(const Cubemap& cube, const char* imageType, std::optional<int32_t> pixelType)
{
    return EncodeWith<ImageIO::CubemapWriter>(cube, imageType, pixelType);
}

void AddLayer(const Setup& setup, const char* layer, std::string_view bytes)
{
    DataAccessHandle handle;
    Must(setup.GetPanoAccessHandle(layer, handle, "wb"));
    AppendBytes(handle, bytes);
}

void AddPointFile(const Setup& setup, int face, std::string_view bytes)
{
    DataAccessHandle handle;
    Must(SetupInternal::GetVistrelDatFileAccessHandle(setup, face, handle, "wb"));
    AppendBytes(handle, bytes);
}

void AddMask(const Setup& setup, int face, std::string_view bytes)
{
    DataAccessHandle handle;
    Must(SetupInternal::GetVistrelMaskFileAccessHandle(setup, face, handle, "wb"));
    AppendBytes(handle, bytes);
}

uint64_t AddSitemap(const ProjectBuilder& builder, SitemapRec sitemap, const std::vector<Setup>& shown)
{
    for (const Setup& setup : shown)
    {
        // `pose` refers to the entry inside the record, so `GetPose` fills the record directly.
        // The record is this function's own copy, and `Create` below gives it the id that is
        // returned.
        Pose& pose = sitemap.SitemapSetupRefs[setup.GetId()];
        Must(setup.GetPose(pose.Position, pose.Rotation));
    }
    Must(Sitemap::Create(builder.GetProject(), sitemap));
    return sitemap.SitemapId;
}

uint64_t AddGeotag(const ProjectBuilder& builder, const char* name, const Vector3& position,
                   const PropertyContainer& metadata, uint64_t assetId, const std::vector<Setup>& visibleFrom)
{
    Geotag geotag;
    // The geotag must exist before the loop, which links its id to each setup. With an empty
    // `visibleFrom` no link is made.
    Must(builder.GetProject().CreateGeotag(position, metadata, name, 0, assetId, geotag));
    for (const Setup& setup : visibleFrom)
        Must(SetupInternal::AddVisibleGeotag(builder.GetProject(), setup.GetId(), geotag.GetId()));
    return geotag.GetId();
}

PropertyContainer Texts(std::initializer_list<std::pair<const char*, std::string>> entries)
{
    PropertyContainer tree;
    for (const auto& [key, text] : entries)
        tree.Set(key, text);
    return tree;
}

} // namespace Testing
