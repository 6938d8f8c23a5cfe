/*
 * Sends site map hyperlinks to the server and reads them back, with ids and colour in a property
 * tree and the fence geometry as raw byte arrays beside it. Sending wraps the record's own
 * vectors; receiving copies bytes into new vectors. The reply numbers its arrays by entry
 * position, which ties each link to its points and triangle indices.
 */
#include "Messages.h"
#include "ProjectHierarchy/Sitemap.h"
#include "ProjectHierarchy/Vocabulary.h"

#include <cstring>

namespace Tav::ProjHier {
namespace {

static_assert(sizeof(FencePoint) == 8, "Fence points travel as they lie in memory.");

// Points the array at the vector's memory instead of copying it, so the vector must outlive the
// array and must not grow meanwhile. Three fence points give 3 * 8 = 24 bytes; an empty list gives
// an empty array.
template <class T>
Status BorrowBytes(const std::vector<T>& list, Array& bytes)
{
    bytes = {};
    if (list.empty())
        return TAV_SUCCESS();
    return bytes.SetCapacityExternal(TypeInfo::Of<uint8_t>(), list.size() * sizeof(T), const_cast<T*>(list.data()));
}

/// The whole elements in the array of the hyperlink with this number.
template <class T>
void CopyElements(const ArrayContainer& arrays, const char* name, uint64_t number, std::vector<T>& list)
{
    Array array;
    arrays.Get(name + std::to_string(number), array).IgnoreFailure();
    const std::span<uint8_t> bytes = array.Span<uint8_t>();
    // Division drops a partial element at the end: 20 bytes hold two 8-byte points, and the last 4
    // bytes are ignored.
    list.resize(bytes.size() / sizeof(T));
    if (!list.empty())
        std::memcpy(static_cast<void*>(list.data()), bytes.data(), list.size() * sizeof(T));
}

} // namespace

Status Sitemap::SetSitemapHyperlinkProps(const Project& project, const SitemapHyperlinkRec& hyperlink,
                                         PropertyContainer& props, Array& fencePoints, Array& triangleIndices)
{
    if (!project.IsValid())
        return TAV_FAILURE(Message::InvalidProject);

    props.Set(Key::ProjectId, GetProjectId(project));
    props.Set(Key::SitemapHyperlinkId, hyperlink.SitemapHyperlinkId);
    props.Set(Key::SourceSitemapId, hyperlink.SourceSitemapId);
    props.Set(Key::DestinationSitemapId, hyperlink.DestinationSitemapId);
    props.Set(Key::SitemapHyperlinkColor, hyperlink.SitemapHyperlinkColor);
    TAV_TRY(BorrowBytes(hyperlink.FencePoints, fencePoints));
    TAV_TRY(BorrowBytes(hyperlink.FenceTriangleIndices, triangleIndices));
    return TAV_SUCCESS();
}

Status Sitemap::AddSitemapHyperlink(const Project& project, SitemapHyperlinkRec& hyperlink)
{
    PropertyContainer request, reply;
    Array fencePoints, triangleIndices;
    // Checks the project too, so GetConnection below is reached only with a valid one. The arrays
    // refer to the hyperlink's vectors, which stay untouched until the request is done.
    TAV_TRY(SetSitemapHyperlinkProps(project, hyperlink, request, fencePoints, triangleIndices));

    ArrayContainer arrays, replyArrays;
    arrays.Add(Key::FencePoints, fencePoints);
    arrays.Add(Key::FenceTriangleIndices, triangleIndices);
    TAV_TRY(GetConnection(project)->Request(Command::CreateSitemapHyperlink, request, arrays, reply, replyArrays));

    reply.Get(Key::SitemapHyperlinkId, hyperlink.SitemapHyperlinkId);
    return TAV_SUCCESS();
}

Status Sitemap::GetSitemapHyperlinks(const Project& project, std::vector<SitemapHyperlinkRec>& hyperlinks)
{
    if (!project.IsValid())
        return TAV_FAILURE(Message::InvalidProject);

    hyperlinks.clear();
    const ProjectLink link = project.GetLink();
    PropertyContainer reply;
    ArrayContainer arrays;
    TAV_TRY(link.Connection->Request(Command::GetSitemapHyperlinks, link.NewRequest(), reply, arrays));

    // Counts entries without a tree as well, since the array names follow the position in the
    // reply: if entry 0 is skipped, entry 1 still reads the arrays ending in 1.
    uint64_t number = 0;
    for (auto entry = reply.Begin(); entry != reply.End(); ++entry, ++number)
    {
        const PropertyContainer* props = entry.GetTree();
        if (!props)
            continue;

        SitemapHyperlinkRec hyperlink{props->GetOr<uint64_t>(Key::SitemapHyperlinkId),
                                      props->GetOr<uint64_t>(Key::SourceSitemapId),
                                      props->GetOr<uint64_t>(Key::DestinationSitemapId)};
        // A zero id ends the call with a failure, and the links read before it remain in the
        // output.
        if (hyperlink.SitemapHyperlinkId == 0)
            return TAV_FAILURE("Sitemap Hyperlink ID is missing or invalid.");
        if (hyperlink.SourceSitemapId == 0)
            return TAV_FAILURE("Sitemap Hyperlink source sitemap is missing or invalid.");
        if (hyperlink.DestinationSitemapId == 0)
            return TAV_FAILURE("Sitemap Hyperlink destination sitemap is missing or invalid.");

        props->Get(Key::SitemapHyperlinkColor, hyperlink.SitemapHyperlinkColor);
        CopyElements(arrays, Key::FencePoints, number, hyperlink.FencePoints);
        CopyElements(arrays, Key::FenceTriangleIndices, number, hyperlink.FenceTriangleIndices);
        hyperlinks.push_back(std::move(hyperlink));
    }
    return TAV_SUCCESS();
}

} // namespace Tav::ProjHier
