/*
 * Edits the record of one markup, and saves or removes it through the project link. The setters
 * change the record and then call Stamp, which marks it dirty and tells the notifier. Save chooses
 * between creating and updating by the markup's id and clears the dirty mark on success. Once a
 * markup is planted, its measure points and the shape points that show them stay fixed.
 */
#include "Markups/MarkupImpl.h"

#include "Markups/Exchange.h"
#include "Markups/SnapshotImpl.h"

#include <cmath>
#include <ctime>

namespace Tav::ProjHier::Markups {
namespace {

constexpr const char* NoProject = "ProjectId is not defined.";

uint64_t Now()
{
    return static_cast<uint64_t>(std::time(nullptr));
}

// Growing fills the gap with default points: index 2 in an empty vector makes three. The point is
// taken by value because it may come from this same vector, which resize can move. Callers check
// the index against a maximum first, which bounds the growth.
template <class Point>
void Put(std::vector<Point>& points, uint64_t index, Point point)
{
    if (index >= points.size())
        points.resize(index + 1);
    points[index] = point;
}

} // namespace

// Takes over the content but keeps this markup's own id, snapshot and history. It neither marks
// the markup dirty nor notifies.
void Markup::Impl::CopyEditableFrom(const Impl& source)
{
    MarkupRec copy = source.m_record;
    copy.mMarkupId = m_record.mMarkupId;
    copy.mSnapshotId = m_record.mSnapshotId;
    copy.mHistory = m_record.mHistory;
    m_record = std::move(copy);
}

void Markup::Impl::StartHistory()
{
    m_record.mHistory.mCreated.mTime = m_record.mHistory.mModified.mTime = Now();
}

// Call this after the change, since the notifier may run listeners at once and they should find
// the new values.
void Markup::Impl::Stamp()
{
    ++m_changeCount;
    m_dirty = true;
    m_record.mHistory.mModified.mTime = Now();
    m_notifier.Notify(ChangeEventType::MarkupChanged);
}

void Markup::Impl::SetLabelText(const char* text)
{
    m_record.mLabelText = text;
    Stamp();
}

void Markup::Impl::SetFontFamily(const char* family)
{
    m_record.mFontFamily = family;
    Stamp();
}

Status Markup::Impl::SetShapePoints(const Pnt2Flt& first, const Pnt2Flt& second)
{
    if (GetMaxShapePoints() <= 1)
        return TAV_FAILURE("Markup::Impl::SetShapePoints index out of range.");
    // To swap two points, a caller may pass references to points 1 and 0; without the copies, the
    // first write would replace point 0 before it is read as the second.
    const Pnt2Flt points[] = {first, second}; // They may be this markup's own.
    Put(m_record.mShapePoints, 0, points[0]);
    Put(m_record.mShapePoints, 1, points[1]);
    Stamp();
    return TAV_SUCCESS();
}

Status Markup::Impl::SetShapePoint(uint64_t index, const Pnt2Flt& point)
{
    if (index >= GetMaxShapePoints())
        return TAV_FAILURE("Markup::Impl::SetShapePoint index out of range.");
    Put(m_record.mShapePoints, index, point);
    Stamp();
    return TAV_SUCCESS();
}

Status Markup::Impl::SetMeasurePoint(uint64_t index, const Pnt3Dbl& point)
{
    if (index >= GetMaxMeasurePoints())
        return TAV_FAILURE("Markup::Impl::SetMeasurePoint index out of range.");
    if (IsPlanted())
        return TAV_FAILURE("Markup::Impl::SetMeasurePoint - cannot change measure points once planted.");
    Put(m_record.mMeasurePoints, index, point);
    Stamp();
    return TAV_SUCCESS();
}

uint64_t Markup::Impl::GetEditableRange(uint64_t& first, uint64_t& count) const
{
    // The leading shape points show the measure points, and are fixed with them.
    first = IsPlanted() ? GetMaxMeasurePoints() : 0;
    // With one measure point at most and three shape points, a planted markup gives first 1 and
    // count 3, so points 1 and 2 may move. The first index can exceed the count, so compare the
    // two before subtracting.
    count = m_record.mShapePoints.size();
    return count;
}

// Moves all editable points under a single Stamp. With none to move it returns false, and the
// markup does not become dirty.
template <class Move>
bool Markup::Impl::MoveEditablePoints(Move move)
{
    uint64_t first = 0, count = 0;
    GetEditableRange(first, count);
    if (first >= count)
        return false;
    for (uint64_t i = first; i < count; ++i)
        m_record.mShapePoints[i] = move(m_record.mShapePoints[i]);
    Stamp();
    return true;
}

bool Markup::Impl::Translate(const Pnt2Flt& delta)
{
    return MoveEditablePoints([delta](const Pnt2Flt& point) { return point + delta; });
}

bool Markup::Impl::Transform(const Rect& from, const Rect& to)
{
    return MoveEditablePoints([&](const Pnt2Flt& point) {
        const Pnt2Flt fractions = from.ToFractions(point);
        return to.FromFractions(fractions.x, fractions.y);
    });
}

double Markup::Impl::GetReprojectionError(const std::array<double, 16>& projection) const
{
    // NaN compares false with every number, so a caller's threshold test has to allow for it.
    if (m_record.mMeasurePoints.empty() || m_record.mShapePoints.empty())
        return std::numeric_limits<double>::quiet_NaN();

    const Pnt3Dbl& measured = m_record.mMeasurePoints[0];
    const Pnt2Flt& shown = m_record.mShapePoints[0];
    // The matrix is stored by columns: element r of column c is at 4 * c + r, with the translation
    // from index 12. Row 3 gives the divisor for the perspective.
    const auto row = [&](size_t r) {
        return projection[r] * measured.x + projection[4 + r] * measured.y + projection[8 + r] * measured.z +
               projection[12 + r];
    };
    // A projection's y points up, the view's down.
    return std::hypot(row(0) / row(3) - shown.x, row(1) / row(3) + shown.y);
}

void Markup::Impl::SetOwnerSnapshot(const std::shared_ptr<Snapshot::Impl>& owner)
{
    // The notifier's reference is weak, so a markup does not keep its snapshot alive.
    m_notifier.snapshot = owner;
    if (owner)
        m_notifier.presentation = owner->GetPresentation();
}

Status Markup::Impl::Save()
{
    Exchange exchange(m_link);
    if (!m_link.Connection)
        return TAV_FAILURE("No IfcConnection.");
    if (m_link.ProjectId == 0)
        return TAV_FAILURE(NoProject);

    // Remembered here because the reply fills in the id. Creation time is thus the time of the
    // first save, and a retry after a failed one starts the history again.
    const bool isNew = m_record.mMarkupId == 0;
    if (isNew)
        StartHistory();
    TAV_TRY(WriteMarkupRec(m_record, exchange.request, Key::Markup, exchange.apiVersion));
    TAV_TRY(exchange.Send(isNew ? Command::CreateMarkup : Command::UpdateMarkup));
    if (isNew)
        TAV_TRY(exchange.reply.Get(Key::MarkupId, m_record.mMarkupId));
    // Reached only after the exchange succeeded, so a failed save leaves the markup dirty.
    m_dirty = false;
    return TAV_SUCCESS();
}

Status Markup::Impl::Erase()
{
    // Erasing an invalid markup is a success and sends nothing.
    if (!IsValid())
        return TAV_SUCCESS();
    if (m_link.ProjectId == 0)
        return TAV_FAILURE(NoProject);

    Exchange exchange(m_link);
    exchange.request.Set(Key::MarkupId, m_record.mMarkupId);
    const Status erased = exchange.Send(Command::RemoveMarkup);
    // The exchange holds a plain pointer to the connection, so the link must last until Send
    // returns. Link and id are dropped even if the request failed, and the status still reports
    // that failure.
    m_link = {};
    m_record.mMarkupId = 0;
    return erased;
}

} // namespace Tav::ProjHier::Markups
