#include "Commands.h"

namespace Tav::OpxFile {
namespace {

Status CreateGeotag(const Call& call)
{
    TAV_TRY(call.RequireUnlessZero(ObjType::Setup, Key::SetupId));
    TAV_TRY(call.RequireUnlessZero(ObjType::Asset, Key::AssetId));
    Object geotag{Pick(call.Props, {Key::GeotagName, Key::GeotagMetadata, Key::Position, Key::SetupId, Key::AssetId})};
    return call.Create(ObjType::Geotag, Key::GeotagId, std::move(geotag));
}

Status GetGeotags(const Call& call)
{
    return call.ListAll(ObjType::Geotag);
}

/// A setup's references are the geotags that it shows.
Status AddVisibleGeotagToObject(const Call& call)
{
    TAV_TRY(call.Require(ObjType::Setup, Key::SetupId));
    TAV_TRY(call.Require(ObjType::Geotag, Key::GeotagId));
    call.Objects.AddReference(ObjType::Setup, call.Id(Key::SetupId), call.Id(Key::GeotagId));
    return TAV_SUCCESS();
}

Status GetVisibleGeotagsForObject(const Call& call)
{
    const Object* setup = nullptr;
    TAV_TRY(call.Objects.Get(ObjType::Setup, call.Id(Key::SetupId), setup));
    for (const uint64_t id : setup->References)
    {
        const Object* geotag = nullptr;
        TAV_TRY(call.Objects.Get(ObjType::Geotag, id, geotag));
        call.List(id, *geotag);
    }
    return TAV_SUCCESS();
}

constexpr CommandRow Rows[] = {
    {Command::CreateGeotag, Changes, CreateGeotag},
    {Command::GetGeotags, Reads, GetGeotags},
    {Command::AddVisibleGeotagToObject, Changes, AddVisibleGeotagToObject},
    {Command::GetVisibleGeotagsForObject, Reads, GetVisibleGeotagsForObject},
};

} // namespace

CommandGroup GeotagCommands()
{
    return Rows;
}

} // namespace Tav::OpxFile
