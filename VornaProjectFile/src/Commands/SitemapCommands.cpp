#include "Commands.h"

namespace Tav::OpxFile {
namespace {

constexpr const char* FenceArrays[] = {Key::FencePoints, Key::FenceTriangleIndices};

/// Fails unless each entry of the request's tree `listKey` is named by the id of an object of this kind.
Status RequireListed(const Call& call, const char* kind, const char* listKey)
{
    for (const auto& entry : ProjHier::NestedTree(call.Props, listKey))
        TAV_TRY(call.Objects.Require(kind, ProjHier::KeyToId(entry.GetName())));
    return TAV_SUCCESS();
}

Status CreateSitemap(const Call& call)
{
    TAV_TRY(RequireListed(call, ObjType::Setup, Key::SitemapSetupRefs));
    TAV_TRY(RequireListed(call, ObjType::Asset, Key::AssetIdArray));
    TAV_TRY(call.RequireUnlessZero(ObjType::SurveyControl, Key::ActiveControlCoordSystem));
    for (const char* image :
         {Key::SitemapBackgroundImageId, Key::SitemapAcceptanceImageId, Key::SitemapOverviewImageId})
        TAV_TRY(call.RequireUnlessZero(ObjType::Asset, image));

    Object sitemap{call.Props};
    sitemap.Props.Remove(Key::ProjectId);
    return call.Create(ObjType::Sitemap, Key::SitemapId, std::move(sitemap));
}

Status GetSitemaps(const Call& call)
{
    return call.ListAll(ObjType::Sitemap);
}

Status CreateSitemapHyperlink(const Call& call)
{
    TAV_TRY(call.Require(ObjType::Sitemap, Key::SourceSitemapId));
    TAV_TRY(call.Require(ObjType::Sitemap, Key::DestinationSitemapId));
    Object link{Pick(call.Props, {Key::SourceSitemapId, Key::DestinationSitemapId, Key::SitemapHyperlinkColor})};
    for (const char* name : FenceArrays)
        TAV_TRY(call.KeepBlob(name, link, name));
    return call.Create(ObjType::Link, Key::SitemapHyperlinkId, std::move(link));
}

Status GetSitemapHyperlinks(const Call& call)
{
    TAV_TRY(call.ListAll(ObjType::Link));

    // The arrays are numbered by their entry's place in the reply, which goes by the text of the ids.
    uint64_t number = 0;
    for (const auto& entry : call.Reply)
    {
        const Object* link = nullptr;
        TAV_TRY(call.Objects.Get(ObjType::Link, ProjHier::KeyToId(entry.GetName()), link));
        for (const char* name : FenceArrays)
            call.ReplyBlob(*link, name, name + std::to_string(number));
        ++number;
    }
    return TAV_SUCCESS();
}

constexpr CommandRow Rows[] = {
    {Command::CreateSitemap, Changes, CreateSitemap},
    {Command::GetSitemaps, Reads, GetSitemaps},
    {Command::CreateSitemapHyperlink, Changes, CreateSitemapHyperlink},
    {Command::GetSitemapHyperlinks, Reads, GetSitemapHyperlinks},
};

} // namespace

CommandGroup SitemapCommands()
{
    return Rows;
}

} // namespace Tav::OpxFile
